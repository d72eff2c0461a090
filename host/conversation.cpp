/*
 * Turns a typed line into one action: it settles who is speaking, then ends the talk, prints the
 * help, hands a command to the speaker's module, or carries a message through both modules. A
 * message passes the sender's module first, and what that leaves is printed as the wire text and
 * given to the receiver's.
 */
#include "conversation.h"

namespace zorvek_host {

std::string CutAtNul(std::string line, std::size_t line_number, std::ostream& errors) {
  const std::size_t nul = line.find('\0');
  if (nul != std::string::npos) {
    errors << "zorvek-host: line " << line_number << " holds a NUL byte; only the text before it is used\n";
    line.resize(nul);
  }
  return line;
}

bool Conversation::HandleLine(const std::string& line) {
  Party* speaker = &you_;
  Party* listener = &friend_;
  std::string text = line;
  // The prefix goes first, so the host's own commands work for either speaker and "@/quit" ends
  // the conversation too. Only one is taken off: "@@hi" has the friend say "@hi".
  if (!text.empty() && text[0] == kFriendPrefix) {
    std::swap(speaker, listener);
    text.erase(0, 1);
  }
  if (text.empty()) {
    return true;
  }
  // The host matches the whole line: "/quit now" goes to the module as the word "quit" with the
  // argument "now".
  if (text == "/quit") {
    return false;
  }
  if (text == "/help") {
    PrintHelp();
  } else if (text[0] == '/') {
    RunCommand(*speaker, text.substr(1));
  } else {
    SendMessage(*speaker, *listener, text);
  }
  return true;
}

void Conversation::PrintHelp() {
  out_ << "  Type a message to send it to your friend, or a command for your module:\n"
          "    /zorvek_out [0|1|2]   show or set how your sent messages are translated\n"
          "    /zorvek_in [0|1|2]    show or set how your received messages are translated\n"
          "                          (0 None, 1 To English, 2 To Zorvek)\n"
          "    /help                 this list\n"
          "    /quit                 end the conversation\n"
          "  Start a line with "
       << kFriendPrefix << " to speak as your friend, e.g. " << kFriendPrefix << "/zorvek_in 1\n";
}

void Conversation::RunCommand(Party& speaker, const std::string& text) {
  // The word runs to the first space; the rest of the line is its argument.
  const std::size_t space = text.find(' ');
  const std::string word = text.substr(0, space);
  const std::string argument = space == std::string::npos ? std::string() : text.substr(space + 1);
  // Null means no argument was typed; a trailing space after the word passes an empty one instead.
  if (!speaker.RunCommand(word, space == std::string::npos ? nullptr : &argument)) {
    out_ << "  unknown command: /" << word << " (type /help)\n";
  }
}

void Conversation::SendMessage(Party& sender, Party& receiver, const std::string& text) {
  const std::string wire = sender.Send(text, receiver.Name());
  out_ << "  on the wire: " << wire << '\n';
  receiver.Receive(wire, sender.Name());
}

}  // namespace zorvek_host
