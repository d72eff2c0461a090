#include "module_session.h"

#include <mutex>
#include <vector>

#include "ascii.h"
#include "hook_pipeline.h"

namespace zorvek_bridge {

// The module's host object: replies go to the sink of the call in progress,
// and translated messages are only acknowledged, since the core takes them
// from the buffer it handed over.
class ModuleSession::Host final : public PluginHost {
 public:
  void HostReserved() override {}
  int32_t ShowCommandReply(const char* text) override {
    if (sink_ != nullptr && *sink_ && text != nullptr) (*sink_)(text);
    return 0;
  }
  int32_t ShowTranslatedIM(char*) override { return kTranslationShown; }

  // Where replies go until the next call; null shows none.
  void ReplyTo(const ReplySink* sink) { sink_ = sink; }

 private:
  const ReplySink* sink_ = nullptr;
};

ModuleSession::ModuleSession(std::unique_ptr<zorvek_host::LoadedModule> module)
    : module_(std::move(module)), host_(std::make_unique<Host>()) {}

std::unique_ptr<ModuleSession> ModuleSession::Start(const std::filesystem::path& path, std::string& error) {
  std::unique_ptr<zorvek_host::LoadedModule> module = zorvek_host::LoadedModule::Load(path, error);
  if (module == nullptr) return nullptr;
  return Start(std::move(module));
}

std::shared_ptr<ModuleSession> ModuleSession::Share(const std::filesystem::path& path, std::string& error) {
  std::unique_ptr<zorvek_host::LoadedModule> module = zorvek_host::LoadedModule::Load(path, error);
  if (module == nullptr) return nullptr;
  // A copy is known by its entry points: the loader maps a file once, and
  // hands back that copy for every name of it.
  static std::mutex guard;
  static std::vector<std::weak_ptr<ModuleSession>> running;
  const std::lock_guard<std::mutex> lock(guard);
  std::erase_if(running, [](const std::weak_ptr<ModuleSession>& session) { return session.expired(); });
  for (const std::weak_ptr<ModuleSession>& entry : running) {
    std::shared_ptr<ModuleSession> session = entry.lock();
    if (session != nullptr && session->Entry().Initialize == module->Entry().Initialize) return session;
  }
  std::shared_ptr<ModuleSession> session(Start(std::move(module)).release());
  running.push_back(session);
  return session;
}

std::unique_ptr<ModuleSession> ModuleSession::Start(std::unique_ptr<zorvek_host::LoadedModule> module) {
  std::unique_ptr<ModuleSession> session(new ModuleSession(std::move(module)));
  session->Entry().Initialize(0, session->host_.get());
  session->Entry().OnConnect();
  // The settings start at None on a fresh load; ask, in case this process
  // had the module loaded already.
  session->incoming_ = session->QueryState(kIncomingWord);
  session->outgoing_ = session->QueryState(kOutgoingWord);
  return session;
}

ModuleSession::~ModuleSession() {
  Entry().OnDisconnect();
  Entry().Shutdown();
}

std::optional<State> ModuleSession::QueryState(const char* word) {
  std::optional<State> state;
  const ReplySink learn = [&state](std::string_view reply) { state = StateInReply(reply); };
  host_->ReplyTo(&learn);
  Entry().OnUserCommand(word, nullptr);
  host_->ReplyTo(nullptr);
  return state;
}

void ModuleSession::HoldState(const char* word, std::optional<State>& held, State state) {
  if (held == state) return;
  // The reply to a set names the state set: one call, and nothing shown.
  held.reset();
  const ReplySink learn = [&held](std::string_view reply) { held = StateInReply(reply); };
  host_->ReplyTo(&learn);
  Entry().OnUserCommand(word, StateDigit(state));
  host_->ReplyTo(nullptr);
}

CommandOutcome ModuleSession::Command(Settings settings, const char* word, const char* argument,
                                      const ReplySink& replies) {
  if (word == nullptr) return {false, settings};
  // Only the setting the command names is put in step: the other one plays
  // no part in its reply.
  const char* own_word = nullptr;
  std::optional<State>* held = nullptr;
  State* setting = nullptr;
  if (zorvek_ascii::EqualsIgnoringCase(word, kIncomingWord)) {
    own_word = kIncomingWord;
    held = &incoming_;
    setting = &settings.incoming;
  } else if (zorvek_ascii::EqualsIgnoringCase(word, kOutgoingWord)) {
    own_word = kOutgoingWord;
    held = &outgoing_;
    setting = &settings.outgoing;
  }
  if (held != nullptr) HoldState(own_word, *held, *setting);
  // The module's own reply says what it holds afterwards, so nothing is
  // asked again.
  std::optional<State> named;
  const ReplySink show_and_learn = [&](std::string_view reply) {
    if (replies) replies(reply);
    if (const std::optional<State> state = StateInReply(reply)) named = state;
  };
  host_->ReplyTo(&show_and_learn);
  const bool handled = Entry().OnUserCommand(word, argument) == ZORVEK_COMMAND_HANDLED;
  host_->ReplyTo(nullptr);
  if (!handled || held == nullptr) return {handled, settings};
  if (named) {
    *held = named;
    *setting = *named;
  } else if (*held != *setting) {
    // A reply that named no state (a bad argument) changed nothing, unless
    // the module could not be put in step: then ask.
    *held = QueryState(own_word);
    if (*held) *setting = **held;
  }
  return {true, settings};
}

std::string ModuleSession::Send(State state, std::string_view text, const ProtectedBytes& protect) {
  if (state == State::None) return std::string(text);
  HoldState(kOutgoingWord, outgoing_, state);
  return TranslateOutgoing(Entry(), text, protect);
}

std::optional<std::string> ModuleSession::Receive(State state, std::string_view text, const ProtectedBytes& protect) {
  if (state == State::None) return std::nullopt;
  HoldState(kIncomingWord, incoming_, state);
  return TranslateIncoming(Entry(), text, protect);
}

}  // namespace zorvek_bridge
