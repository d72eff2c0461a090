#include "module_session.h"

#include "hook_pipeline.h"

namespace zorvek_bridge {

namespace {

constexpr const char* kIncomingWord = "zorvek_in";
constexpr const char* kOutgoingWord = "zorvek_out";
constexpr const char* kStateDigits[] = {"0", "1", "2"};

}  // namespace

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
  std::unique_ptr<ModuleSession> session(new ModuleSession(std::move(module)));
  session->Entry().Initialize(0, session->host_.get());
  session->Entry().OnConnect();
  // The settings start at None on a fresh load; ask, in case this process
  // had the module loaded already.
  session->incoming_ = session->Ask(kIncomingWord);
  session->outgoing_ = session->Ask(kOutgoingWord);
  return session;
}

ModuleSession::~ModuleSession() {
  Entry().OnDisconnect();
  Entry().Shutdown();
}

std::optional<State> ModuleSession::Ask(const char* word) {
  std::optional<State> state;
  const ReplySink learn = [&state](std::string_view reply) { state = StateInQueryReply(reply); };
  host_->ReplyTo(&learn);
  Entry().OnUserCommand(word, nullptr);
  host_->ReplyTo(nullptr);
  return state;
}

void ModuleSession::Hold(const char* word, std::optional<State>& held, State state) {
  if (held == state) return;
  Entry().OnUserCommand(word, kStateDigits[static_cast<int>(state)]);  // no sink: not shown
  held = Ask(word);
}

CommandOutcome ModuleSession::Command(Settings settings, const char* word, const char* argument,
                                      const ReplySink& replies) {
  Hold(kIncomingWord, incoming_, settings.incoming);
  Hold(kOutgoingWord, outgoing_, settings.outgoing);
  host_->ReplyTo(&replies);
  const bool handled = word != nullptr && Entry().OnUserCommand(word, argument) == ZORVEK_COMMAND_HANDLED;
  host_->ReplyTo(nullptr);
  if (!handled) return {false, settings};
  incoming_ = Ask(kIncomingWord);
  outgoing_ = Ask(kOutgoingWord);
  return {true, Settings{incoming_.value_or(settings.incoming), outgoing_.value_or(settings.outgoing)}};
}

std::string ModuleSession::Send(State state, std::string_view text, const Spans& spans) {
  if (state == State::None) return std::string(text);
  Hold(kOutgoingWord, outgoing_, state);
  return TranslateOutgoing(Entry(), text, spans);
}

std::optional<std::string> ModuleSession::Receive(State state, std::string_view text, const Spans& spans) {
  if (state == State::None) return std::nullopt;
  Hold(kIncomingWord, incoming_, state);
  return TranslateIncoming(Entry(), text, spans);
}

}  // namespace zorvek_bridge
