// zorvek.so: a ZNC network module that hosts user_zorvek through the shared
// core in bridge/, so that every client attached to the network, and the
// playback a client gets when it attaches, is translated at the bouncer.
#include <znc/Modules.h>

#include <memory>

#include "commands.h"
#include "messages.h"
#include "network_context.h"
#include "web_page.h"

namespace {

// Connects ZNC's hooks to free functions that share one NetworkContext. What a client types first
// meets CheckSendable(), and RewriteOutgoing() later gets the line bound for the server; received
// messages go through Received() to RewriteIncoming().
class ZorvekModule final : public CModule {
 public:
  MODCONSTRUCTOR(ZorvekModule) {}

  bool OnLoad(const CString& argument, CString&) override {
    // Built here because the argument comes with OnLoad(), and before the commands, which are
    // given a reference to it. Trimming makes an argument of spaces count as none.
    context_ = std::make_unique<zorvek_znc::NetworkContext>(*this, argument.Trim_n());
    zorvek_znc::AddTranslationCommands(*context_);
    return true;
  }

  EModRet OnUserTextMessage(CTextMessage& message) override { return zorvek_znc::CheckSendable(*context_, message); }
  EModRet OnUserActionMessage(CActionMessage& message) override {
    return zorvek_znc::CheckSendable(*context_, message);
  }
  // ZNC calls this for other lines to the server too, such as JOIN, not only for messages.
  EModRet OnSendToIRCMessage(CMessage& line) override { return zorvek_znc::RewriteOutgoing(*context_, line); }

  EModRet OnPrivTextMessage(CTextMessage& message) override { return Received(message, false); }
  EModRet OnChanTextMessage(CTextMessage& message) override { return Received(message, true); }
  EModRet OnPrivActionMessage(CActionMessage& message) override { return Received(message, false); }
  EModRet OnChanActionMessage(CActionMessage& message) override { return Received(message, true); }

  CString GetWebMenuTitle() override { return "Zorvek"; }
  bool OnWebRequest(CWebSock& socket, const CString& page, CTemplate& view) override {
    return zorvek_znc::ServeWebPage(*context_, socket, page, view);
  }

 private:
  EModRet Received(CTargetMessage& message, bool in_channel) {
    return zorvek_znc::RewriteIncoming(*context_, message, in_channel);
  }

  // Null until OnLoad() has run, and the hooks dereference it without a test. It is destroyed
  // before the CModule base, so the context's reference to the module stays valid for its whole
  // life.
  std::unique_ptr<zorvek_znc::NetworkContext> context_;
};

}  // namespace

template <>
void TModInfo<ZorvekModule>(CModInfo& info) {
  // Makes ZNC's web interface offer a field for the argument that OnLoad() reads.
  info.SetHasArgs(true);
  info.SetArgsHelpText("Optional: the path of user_zorvek.so, the only place then looked in.");
}

NETWORKMODULEDEFS(ZorvekModule, "Translates messages between English and Zorvek for every attached client")
