#include "web_page.h"

#include <znc/IRCNetwork.h>
#include <znc/User.h>

#include <optional>
#include <string>

#include "target_names.h"

namespace zorvek_znc {

namespace {

using zorvek_bridge::Settings;
using zorvek_bridge::State;

// The state a form field holds, read as the commands read their argument
// (a state's digit, spaces and tabs around it aside); an empty field, which
// a command takes for a query, is no state here.
std::optional<State> StateOfField(const CString& field) {
  const zorvek_bridge::StateArgument argument = zorvek_bridge::ReadStateArgument(field.c_str());
  return argument.valid ? argument.state : std::nullopt;
}

struct FormOutcome {
  std::string error;   // nothing was changed, and why
  std::string notice;  // changed, and what the user must know of it
};

// Changes the settings the form names, as the commands would: a choice is
// kept while the module cannot run, and what is sent is held back until it
// runs.
FormOutcome ApplyForm(NetworkContext& context, CWebSock& socket) {
  const CString target = socket.GetParam("target").Trim_n();
  const std::optional<State> incoming = StateOfField(socket.GetParam("in"));
  const std::optional<State> outgoing = StateOfField(socket.GetParam("out"));
  if (!IsTargetName(target)) return {"Name a nick or a channel.", {}};
  if (!incoming || !outgoing) {
    return {"Choose a setting for each direction: 0, 1 or 2. Nothing was changed.", {}};
  }
  const std::string key = TargetKey(target);
  Settings settings = context.bridge.SettingsOf(key);
  settings.incoming = *incoming;
  settings.outgoing = *outgoing;
  context.bridge.Choose(key, settings);
  if (context.bridge.Session() != nullptr) return {};
  std::string notice = "Saved for " + std::string(ShownName(FoldedName(target))) + ", but Zorvek cannot run";
  if (settings.outgoing != State::None) notice += ": what you send there is held back, not sent, until it runs";
  return {{}, notice + "."};
}

void FillStates(CTemplate& view) {
  for (const State state : {State::None, State::ToEnglish, State::ToZorvek}) {
    CTemplate& row = view.AddRow("States");
    row["Value"] = CString(static_cast<int>(state));
    row["Name"] = std::string(zorvek_bridge::StateName(state));
  }
}

}  // namespace

bool ServeWebPage(NetworkContext& context, CWebSock& socket, const CString& page, CTemplate& view) {
  if (page != "index") return false;
  // ZNC finds a network's page through the logged-in user's own networks;
  // checked again here, so that no one but the owner reads or changes them.
  const std::shared_ptr<CWebSession> session = socket.GetSession();
  if (session == nullptr || session->GetUser() != context.module.GetUser()) {
    socket.PrintErrorPage("This page belongs to another user's network.");
    return false;
  }
  if (socket.IsPost()) {
    // Checked here as well as by ZNC, which lets a request with a password
    // (HTTP Basic) through without its session's token.
    if (!socket.ValidateCSRFCheck(socket.GetURI())) {
      view["Error"] = "The form does not carry this session's token: nothing was changed. Load the page again.";
    } else if (const FormOutcome outcome = ApplyForm(context, socket); !outcome.error.empty()) {
      view["Error"] = outcome.error;
    } else if (!outcome.notice.empty()) {
      view["Notice"] = outcome.notice;
    } else {
      socket.Redirect(context.module.GetWebPath());
      return false;
    }
  }
  CIRCNetwork* network = context.module.GetNetwork();
  view["Network"] = network != nullptr ? network->GetName() : CString();
  view["Status"] = context.ModuleStatus();
  for (const std::string& target : context.storage.Targets()) {
    const Settings settings = context.bridge.SettingsOf(TargetKey(target));
    if (settings.incoming == State::None && settings.outgoing == State::None) continue;
    CTemplate& row = view.AddRow("Targets");
    row["Name"] = target;
    row["Received"] = std::string(zorvek_bridge::StateName(settings.incoming));
    row["Sent"] = std::string(zorvek_bridge::StateName(settings.outgoing));
  }
  FillStates(view);
  return true;
}

}  // namespace zorvek_znc
