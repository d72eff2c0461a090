/*
 * Plays one side of the talk for one module: it copies text into a writable buffer that the module
 * may change in place, and prints what the module shows through the host object given to it at the
 * start. That object's flag records whether the module showed a received message itself. Receive
 * clears it before the call and reads it after, and prints the buffer when it is unset.
 */
#include "party.h"

#include <string_view>
#include <vector>

namespace zorvek_host {

namespace {

// A writable copy of `text` with room for what the module may add.
std::vector<char> MessageBuffer(const std::string& text) {
  // The zero fill also supplies the terminator, since copy writes none.
  std::vector<char> buffer(text.size() + 1 + ZORVEK_RECEIVE_GROWTH, '\0');
  text.copy(buffer.data(), text.size());
  return buffer;
}

}  // namespace

int32_t PartyHost::ShowCommandReply(const char* text) {
  // "<br>" separates the lines of a reply; a trailing one ends the last line.
  std::string_view rest = text != nullptr ? text : "";
  constexpr std::string_view line_break = "<br>";
  // After a trailing separator nothing is left and the loop ends; two in a row print an empty
  // line.
  while (!rest.empty()) {
    const std::size_t end = rest.find(line_break);
    out_ << "  [" << name_ << "] " << rest.substr(0, end) << '\n';
    if (end == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(end + line_break.size());
  }
  return 0;
}

int32_t PartyHost::ShowTranslatedIM(char* message) {
  out_ << "  shown to " << name_ << ": " << (message != nullptr ? message : "") << '\n';
  shown_ = true;
  return 1;
}

bool PartyHost::TakeShown() {
  const bool shown = shown_;
  shown_ = false;
  return shown;
}

Party::Party(std::string name, std::unique_ptr<LoadedModule> module, std::ostream& out)
    : name_(std::move(name)), out_(out), module_(std::move(module)), host_(name_, out) {
  module_->Entry().Initialize(0, &host_);
  module_->Entry().OnConnect();
}

// This body runs before the members are destroyed, so the library is still loaded and the host
// object still there for both calls.
Party::~Party() {
  module_->Entry().OnDisconnect();
  module_->Entry().Shutdown();
}

bool Party::RunCommand(const std::string& word, const std::string* argument) {
  return module_->Entry().OnUserCommand(word.c_str(), argument != nullptr ? argument->c_str() : nullptr) ==
         ZORVEK_COMMAND_HANDLED;
}

std::string Party::Send(const std::string& text, const std::string& to) {
  std::vector<char> buffer = MessageBuffer(text);
  module_->Entry().OnSendIM(to.c_str(), buffer.data());
  return buffer.data();
}

void Party::Receive(const std::string& text, const std::string& from) {
  std::vector<char> buffer = MessageBuffer(text);
  host_.TakeShown();
  module_->Entry().OnReceiveIM(from.c_str(), buffer.data());
  if (!host_.TakeShown()) {
    out_ << "  shown to " << name_ << ": " << buffer.data() << '\n';
  }
}

}  // namespace zorvek_host
