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

// The state a form field holds: exactly "0", "1" or "2".
std::optional<State> StateOfField(const CString& field) {
  if (field == "0") return State::None;
  if (field == "1") return State::ToEnglish;
  if (field == "2") return State::ToZorvek;
  return std::nullopt;
}

// Changes the settings the form names; an error line when it names none.
std::optional<std::string> ApplyForm(NetworkContext& context, CWebSock& socket) {
  const CString target = socket.GetParam("target").Trim_n();
  const std::optional<State> incoming = StateOfField(socket.GetParam("in"));
  const std::optional<State> outgoing = StateOfField(socket.GetParam("out"));
  if (!IsTargetName(target)) return "Name a nick or a channel.";
  if (!incoming || !outgoing) return "Choose a setting for each direction.";
  const std::string key = TargetKey(target);
  Settings settings = context.bridge.SettingsOf(key);
  settings.incoming = *incoming;
  settings.outgoing = *outgoing;
  context.bridge.Choose(key, settings);
  return std::nullopt;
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
    } else if (const std::optional<std::string> error = ApplyForm(context, socket)) {
      view["Error"] = *error;
    } else {
      socket.Redirect(context.module.GetWebPath());
      return false;
    }
  }
  CIRCNetwork* network = context.module.GetNetwork();
  view["Network"] = network != nullptr ? network->GetName() : CString();
  view["Status"] = context.bridge.ModuleStatus();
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
