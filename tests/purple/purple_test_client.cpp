// A headless libpurple client for the end-to-end tests: one account (XMPP or
// IRC), its own user folder, and a line protocol on stdin and stdout.
//
// Commands (stdin, fields separated by tabs):
//   account xmpp <user> <password> <port>  the XMPP account, on 127.0.0.1:<port>
//   account irc <nick> <port>              the IRC account <nick>@127.0.0.1, on <port>, no SSL;
//                                          both answer "account-added"; an account the user
//                                          folder holds already (a restart) is taken again
//   signon                                 connects; answers "signed-on" or "connection-error"
//   load <plug-in file> [<module>]         loads the bridge, its module preference set to
//                                          <module> if given ("" for none); answers
//                                          "plugin-loaded" or "plugin-error <text>"
//   unload                                 answers "plugin-unloaded"
//   details                                "details <loaded 0|1> <error> <description> <settings>" of
//                                          the bridge, <settings> the preferences its configure
//                                          dialog offers, separated by ","
//   plugins <folder>                       every plug-in file libpurple probed in <folder>:
//                                          "plugins <file>:<ok or its error>...", and then
//                                          "problem:<text>" for each of the plug-in loader's
//                                          warnings that names a file in <folder>
//   join <room@server or #channel> <nick>  joins a room or IRC channel; answers "joined <room>"
//   say <contact or room> <text>           types <text> into the room, or the IM with <contact>:
//                                          a line starting with "/" is a command ("command <status>"),
//                                          "/me <text>" sends "/me <text>" as Pidgin and Finch do
//   raw <text>                             writes <text> to the server as it is (an XMPP stanza), as
//                                          a client other than libpurple would write it; answers
//                                          "raw-sent <bytes>"
//   menu <contact or room>                 the conversation's extended menu as the UI builds it:
//                                          "menu <item>...", each item its labels from the top
//                                          joined by " > "
//   choose <contact or room> <item>        calls that item's callback as the UI does; <item> is
//                                          matched with every label's "• " mark left off;
//                                          answers "chosen <item>" or "no-menu-item <item>"
//   actions                                the bridge's plug-in actions: "actions <label>..."
//   action <label>                         runs the action of that label ("• " left off);
//                                          answers "acted <label>" or "no-action <label>"
//   pref-string <name> <value>             sets a preference at run time; answers "pref-set <name>"
//   pref-bool <name> <0|1>                 the same for a boolean one
//   pref <name>                            "pref <name> <value>" (booleans as 0 or 1)
//   dialog                                 the bridge's configure dialog as Pidgin and Finch
//                                          build it: "dialog <item>...", each item a label's
//                                          text or "<preference>=<its label>"
//   title <contact or room>                "title <conversation> <its window's title>"
//   log <category>                         "log <count>": the debug lines of that category
//                                          written since the client started
//   memory                                 forgets every conversation's message history, hands
//                                          free memory back, answers "memory <VmRSS in kB> <allocator>",
//                                          <allocator> "plain" or, under AddressSanitizer, "sanitizer"
//   ping                                   answers "pong" once every command before it ran
//   quit                                   ends; libpurple writes its preferences first
// Events (stdout): the above, and "shown <conversation> <flags> <text> <who>"
// for everything a conversation shows. Tabs, newlines and backslashes in texts
// are written as \t, \n and \\.
//
// The client calls itself by the user interface id in ZORVEK_PURPLE_UI when
// set (Finch's "gnt-purple", say), else by one of its own.
#include <purple.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* ui = "zorvek-purple-test";

GMainLoop* main_loop = nullptr;
PurpleAccount* account = nullptr;
PurplePlugin* bridge = nullptr;

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

void Emit(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i != 0) line += '\t';
    line += Escaped(fields[i]);
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string FlagNames(PurpleMessageFlags flags) {
  std::string names;
  const std::pair<int, const char*> known[] = {{PURPLE_MESSAGE_SEND, "send"},      {PURPLE_MESSAGE_RECV, "recv"},
                                               {PURPLE_MESSAGE_SYSTEM, "system"},  {PURPLE_MESSAGE_NO_LOG, "nolog"},
                                               {PURPLE_MESSAGE_ERROR, "error"},    {PURPLE_MESSAGE_RAW, "raw"},
                                               {PURPLE_MESSAGE_DELAYED, "delayed"}};
  for (const auto& [bit, name] : known) {
    if ((flags & bit) == 0) continue;
    if (!names.empty()) names += ',';
    names += name;
  }
  return names;
}

// Conversations: everything shown is written out.
void WriteConversation(PurpleConversation* conversation, const char* who, const char*, const char* message,
                       PurpleMessageFlags flags, time_t) {
  Emit({"shown", purple_conversation_get_name(conversation), FlagNames(flags), message != nullptr ? message : "",
        who != nullptr ? who : ""});
}

PurpleConversationUiOps conversation_ops = {};

// The GLib main loop drives libpurple, as in any GLib client.
struct InputClosure {
  PurpleInputFunction function;
  gpointer data;
};

gboolean InvokeInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
  auto* closure = static_cast<InputClosure*>(data);
  int purple_condition = 0;
  if ((condition & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0) purple_condition |= PURPLE_INPUT_READ;
  if ((condition & (G_IO_OUT | G_IO_HUP | G_IO_ERR | G_IO_NVAL)) != 0) purple_condition |= PURPLE_INPUT_WRITE;
  closure->function(closure->data, g_io_channel_unix_get_fd(channel),
                    static_cast<PurpleInputCondition>(purple_condition));
  return TRUE;
}

guint AddInput(gint fd, PurpleInputCondition condition, PurpleInputFunction function, gpointer data) {
  auto* closure = new InputClosure{function, data};
  int glib_condition = 0;
  if ((condition & PURPLE_INPUT_READ) != 0) glib_condition |= G_IO_IN | G_IO_HUP | G_IO_ERR;
  if ((condition & PURPLE_INPUT_WRITE) != 0) glib_condition |= G_IO_OUT | G_IO_HUP | G_IO_ERR | G_IO_NVAL;
  GIOChannel* channel = g_io_channel_unix_new(fd);
  const guint id = g_io_add_watch_full(channel, G_PRIORITY_DEFAULT, static_cast<GIOCondition>(glib_condition),
                                       InvokeInput, closure, [](gpointer c) { delete static_cast<InputClosure*>(c); });
  g_io_channel_unref(channel);
  return id;
}

PurpleEventLoopUiOps event_loop_ops = {g_timeout_add,         g_source_remove, AddInput, g_source_remove, nullptr,
                                       g_timeout_add_seconds, nullptr,         nullptr,  nullptr};

// libpurple's debug log goes to stderr when ZORVEK_PURPLE_DEBUG is set.
// The plug-in loader's warnings and errors are kept for "plugins": a file it
// could not take as a plug-in is told there only.
bool debug_log = false;
std::vector<std::string> plugin_problems;
std::map<std::string, int, std::less<>> debug_lines;  // by category, for "log": those taken

bool IsPluginProblem(PurpleDebugLevel level, const char* category) {
  return level >= PURPLE_DEBUG_WARNING && category != nullptr && std::string_view(category) == "plugins";
}

void PrintDebug(PurpleDebugLevel level, const char* category, const char* text) {
  if (IsPluginProblem(level, category) && text != nullptr) plugin_problems.emplace_back(text);
  ++debug_lines[category != nullptr ? category : ""];
  if (debug_log) std::fprintf(stderr, "%s: %s", category != nullptr ? category : "", text);
}
// The bridge's own lines are always taken, so that "log" counts them.
gboolean DebugEnabled(PurpleDebugLevel level, const char* category) {
  return debug_log || IsPluginProblem(level, category) || purple_strequal(category, "zorvek_purple");
}
PurpleDebugUiOps debug_ops = {PrintDebug, DebugEnabled, nullptr, nullptr, nullptr, nullptr};

void KeepOffTheNetwork() {
  // No STUN look-up, port mapping (UPnP, NAT-PMP) or address discovery: the
  // tests talk to 127.0.0.1 only.
  purple_prefs_set_string("/purple/network/stun_server", "127.0.0.1");
  purple_network_set_stun_server("127.0.0.1");
  purple_prefs_set_string("/purple/network/turn_server", "");
  purple_prefs_set_bool("/purple/network/map_ports", FALSE);
  purple_prefs_set_bool("/purple/network/auto_ip", FALSE);
  purple_prefs_set_string("/purple/network/public_ip", "127.0.0.1");
  purple_prefs_set_bool("/purple/logging/log_ims", FALSE);
  purple_prefs_set_bool("/purple/logging/log_chats", FALSE);
}

void SignedOn(PurpleConnection*, gpointer) { Emit({"signed-on"}); }

void ConnectionError(PurpleConnection*, PurpleConnectionError, const gchar* description, gpointer) {
  Emit({"connection-error", description != nullptr ? description : ""});
}

// The XMPP code asks DNS for a STUN server of the account's domain unless
// libpurple already knows one, and resolving even 127.0.0.1 takes a moment.
gboolean SignOnOnceStunIsKnown(gpointer) {
  static int waited_ms = 0;
  const char* stun = purple_network_get_stun_ip();
  if ((stun == nullptr || *stun == '\0') && (waited_ms += 10) < 5000) return TRUE;
  purple_account_set_enabled(account, ui, TRUE);
  return FALSE;
}

void ChatJoined(PurpleConversation* conversation, gpointer) {
  Emit({"joined", purple_conversation_get_name(conversation)});
}

// Joins the XMPP room `room` ("name@server") as `nick`, or the IRC channel
// `room` ("#name").
void JoinRoom(const std::string& room, const std::string& nick) {
  GHashTable* components = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  if (room.starts_with('#')) {
    g_hash_table_insert(components, g_strdup("channel"), g_strdup(room.c_str()));
  } else {
    const std::size_t at = room.find('@');
    g_hash_table_insert(components, g_strdup("room"), g_strdup(room.substr(0, at).c_str()));
    g_hash_table_insert(components, g_strdup("server"), g_strdup(room.substr(at + 1).c_str()));
    g_hash_table_insert(components, g_strdup("handle"), g_strdup(nick.c_str()));
  }
  serv_join_chat(purple_account_get_connection(account), components);
  g_hash_table_destroy(components);
}

// The room of that name when one is joined, else the IM with that contact.
PurpleConversation* ConversationWith(const std::string& name) {
  PurpleConversation* conversation =
      purple_find_conversation_with_account(PURPLE_CONV_TYPE_CHAT, name.c_str(), account);
  if (conversation == nullptr) {
    conversation = purple_find_conversation_with_account(PURPLE_CONV_TYPE_IM, name.c_str(), account);
  }
  if (conversation == nullptr) conversation = purple_conversation_new(PURPLE_CONV_TYPE_IM, account, name.c_str());
  return conversation;
}

const char* CommandStatusName(PurpleCmdStatus status) {
  switch (status) {
    case PURPLE_CMD_STATUS_OK:
      return "ok";
    case PURPLE_CMD_STATUS_FAILED:
      return "failed";
    case PURPLE_CMD_STATUS_NOT_FOUND:
      return "not-found";
    case PURPLE_CMD_STATUS_WRONG_ARGS:
      return "wrong-args";
    case PURPLE_CMD_STATUS_WRONG_PRPL:
      return "wrong-prpl";
    case PURPLE_CMD_STATUS_WRONG_TYPE:
      return "wrong-type";
  }
  return "unknown";
}

// Sends `text` into the conversation as typed there, through the bridge's signals.
void Send(PurpleConversation* conversation, const char* text) {
  if (purple_conversation_get_type(conversation) == PURPLE_CONV_TYPE_CHAT) {
    purple_conv_chat_send(purple_conversation_get_chat_data(conversation), text);
  } else {
    purple_conv_im_send(purple_conversation_get_im_data(conversation), text);
  }
}

// "/me <action>", as Pidgin and Finch register it: the message "/me <action>"
// goes out like any other, and the receiving client shows it as an action.
// A protocol with an action command of its own (IRC) takes precedence.
PurpleCmdRet SendAction(PurpleConversation* conversation, const gchar*, gchar** args, gchar**, void*) {
  const std::string message = std::string("/me ") + (args != nullptr && args[0] != nullptr ? args[0] : "");
  Send(conversation, message.c_str());
  return PURPLE_CMD_RET_OK;
}

// Types `text` into the conversation as a user does in Pidgin: a command
// goes to libpurple's command table, anything else is sent.
void Say(const std::string& contact, const std::string& text) {
  PurpleConversation* conversation = ConversationWith(contact);
  if (!text.empty() && text[0] == '/') {
    gchar* error = nullptr;
    const char* command_line = text.c_str() + 1;
    const PurpleCmdStatus status = purple_cmd_do_command(conversation, command_line, command_line, &error);
    Emit({"command", CommandStatusName(status), error != nullptr ? error : ""});
    g_free(error);
    return;
  }
  Send(conversation, text.c_str());
}

// Writes `text` to the server unchanged, through the protocol's raw path.
void SendRaw(const std::string& text) {
  PurpleConnection* connection = purple_account_get_connection(account);
  PurplePlugin* protocol = connection != nullptr ? purple_connection_get_prpl(connection) : nullptr;
  PurplePluginProtocolInfo* info = protocol != nullptr ? PURPLE_PLUGIN_PROTOCOL_INFO(protocol) : nullptr;
  if (info == nullptr || info->send_raw == nullptr) {
    Emit({"raw-sent", "-1"});
    return;
  }
  Emit({"raw-sent", std::to_string(info->send_raw(connection, text.data(), static_cast<int>(text.size())))});
}

// A label as the user reads it, the mark of the current choice left off.
std::string_view Unmarked(std::string_view label) {
  constexpr std::string_view kMark = "\u2022 ";
  if (label.starts_with(kMark)) label.remove_prefix(kMark.size());
  return label;
}

void FreeMenu(GList* items) {
  for (GList* item = items; item != nullptr; item = item->next) {
    auto* action = static_cast<PurpleMenuAction*>(item->data);
    FreeMenu(action->children);
    action->children = nullptr;
    purple_menu_action_free(action);
  }
  g_list_free(items);
}

// Every item of `items` and below, as its labels from the top joined by " > ".
void ListMenu(GList* items, const std::string& above, std::vector<std::string>& out) {
  for (GList* item = items; item != nullptr; item = item->next) {
    const auto* action = static_cast<const PurpleMenuAction*>(item->data);
    const std::string path = above + (action->label != nullptr ? action->label : "");
    out.push_back(path);
    ListMenu(action->children, path + " > ", out);
  }
}

// The item whose unmarked labels from the top, joined by " > ", are `wanted`.
const PurpleMenuAction* FindMenuItem(GList* items, std::string_view above, std::string_view wanted) {
  for (GList* item = items; item != nullptr; item = item->next) {
    const auto* action = static_cast<const PurpleMenuAction*>(item->data);
    const std::string path = std::string(above) + std::string(Unmarked(action->label != nullptr ? action->label : ""));
    if (path == wanted) return action;
    if (const PurpleMenuAction* found = FindMenuItem(action->children, path + " > ", wanted)) return found;
  }
  return nullptr;
}

// The conversation's extended menu, built as Pidgin and Finch build it.
GList* ExtendedMenu(PurpleConversation* conversation) {
  GList* items = nullptr;
  purple_signal_emit(purple_conversations_get_handle(), "conversation-extended-menu", conversation, &items);
  return items;
}

void ShowMenu(const std::string& contact) {
  GList* items = ExtendedMenu(ConversationWith(contact));
  std::vector<std::string> fields{"menu"};
  ListMenu(items, "", fields);
  FreeMenu(items);
  Emit(fields);
}

void ChooseMenuItem(const std::string& contact, const std::string& wanted) {
  PurpleConversation* conversation = ConversationWith(contact);
  GList* items = ExtendedMenu(conversation);
  const PurpleMenuAction* item = FindMenuItem(items, "", wanted);
  if (item == nullptr || item->callback == nullptr) {
    Emit({"no-menu-item", wanted});
  } else {
    // Conversation menu callbacks take the conversation and the item's data.
    reinterpret_cast<void (*)(PurpleConversation*, gpointer)>(item->callback)(conversation, item->data);
    Emit({"chosen", wanted});
  }
  FreeMenu(items);
}

GList* PluginActions() {
  if (bridge == nullptr || !purple_plugin_is_loaded(bridge) || bridge->info == nullptr ||
      bridge->info->actions == nullptr) {
    return nullptr;
  }
  return bridge->info->actions(bridge, nullptr);
}

void FreeActions(GList* actions) {
  for (GList* item = actions; item != nullptr; item = item->next) {
    if (item->data != nullptr) purple_plugin_action_free(static_cast<PurplePluginAction*>(item->data));
  }
  g_list_free(actions);
}

void ShowActions() {
  GList* actions = PluginActions();
  std::vector<std::string> fields{"actions"};
  for (GList* item = actions; item != nullptr; item = item->next) {
    // A null entry is a separator.
    const auto* action = static_cast<const PurplePluginAction*>(item->data);
    fields.push_back(action != nullptr && action->label != nullptr ? action->label : "-");
  }
  FreeActions(actions);
  Emit(fields);
}

// Runs the plug-in action labelled `wanted`, as Pidgin's Tools menu does.
void RunAction(const std::string& wanted) {
  GList* actions = PluginActions();
  bool found = false;
  for (GList* item = actions; item != nullptr && !found; item = item->next) {
    auto* action = static_cast<PurplePluginAction*>(item->data);
    if (action == nullptr || action->label == nullptr || Unmarked(action->label) != wanted) continue;
    found = true;
    action->plugin = bridge;
    action->context = nullptr;
    if (action->callback != nullptr) action->callback(action);
  }
  FreeActions(actions);
  Emit({found ? "acted" : "no-action", wanted});
}

// The preferences the bridge's configure dialog shows, as Pidgin and Finch
// build it from the plug-in's frame.
std::string ConfigureDialogSettings() {
  if (!PURPLE_PLUGIN_HAS_PREF_FRAME(bridge)) return "";
  PurplePluginPrefFrame* (*frame_of)(PurplePlugin*) = PURPLE_PLUGIN_UI_INFO(bridge)->get_plugin_pref_frame;
  PurplePluginPrefFrame* frame = frame_of != nullptr ? frame_of(bridge) : nullptr;
  if (frame == nullptr) return "";
  std::string names;
  for (GList* item = purple_plugin_pref_frame_get_prefs(frame); item != nullptr; item = item->next) {
    const char* name = purple_plugin_pref_get_name(static_cast<PurplePluginPref*>(item->data));
    if (name == nullptr) continue;  // a label
    if (!names.empty()) names += ',';
    names += name;
  }
  purple_plugin_pref_frame_destroy(frame);
  return names;
}

void ShowDialog() {
  std::vector<std::string> fields{"dialog"};
  PurplePluginPrefFrame* (*frame_of)(PurplePlugin*) =
      PURPLE_PLUGIN_HAS_PREF_FRAME(bridge) ? PURPLE_PLUGIN_UI_INFO(bridge)->get_plugin_pref_frame : nullptr;
  PurplePluginPrefFrame* frame = frame_of != nullptr ? frame_of(bridge) : nullptr;
  for (GList* item = frame != nullptr ? purple_plugin_pref_frame_get_prefs(frame) : nullptr; item != nullptr;
       item = item->next) {
    auto* pref = static_cast<PurplePluginPref*>(item->data);
    const char* name = purple_plugin_pref_get_name(pref);
    const char* label = purple_plugin_pref_get_label(pref);
    fields.push_back((name != nullptr ? std::string(name) + "=" : std::string()) + (label != nullptr ? label : ""));
  }
  if (frame != nullptr) purple_plugin_pref_frame_destroy(frame);
  Emit(fields);
}

void ShowDetails() {
  if (bridge == nullptr) {
    Emit({"details", "0", "no plug-in", "", ""});
    return;
  }
  const char* description = bridge->info != nullptr ? bridge->info->description : nullptr;
  Emit({"details", purple_plugin_is_loaded(bridge) ? "1" : "0", bridge->error != nullptr ? bridge->error : "",
        description != nullptr ? description : "", ConfigureDialogSettings()});
}

// What libpurple made of each file in `folder` when it probed its plug-in
// folders at start, as Pidgin and Finch list them.
void ShowProbedPlugins(const std::string& folder) {
  std::vector<std::string> fields{"plugins"};
  for (GList* item = purple_plugins_get_all(); item != nullptr; item = item->next) {
    const auto* plugin = static_cast<const PurplePlugin*>(item->data);
    if (plugin->path == nullptr) continue;
    const std::string_view path(plugin->path);
    if (!path.starts_with(folder + "/")) continue;
    std::string state = plugin->unloadable ? "unloadable" : "ok";
    if (plugin->error != nullptr) state += std::string(" ") + plugin->error;
    fields.push_back(std::string(path.substr(folder.size() + 1)) + ":" + state);
  }
  for (const std::string& problem : plugin_problems) {
    if (problem.find(folder + "/") != std::string::npos) fields.push_back("problem:" + problem);
  }
  Emit(fields);
}

void ShowPreference(const std::string& name) {
  if (!purple_prefs_exists(name.c_str())) {
    Emit({"pref", name, "", "missing"});
    return;
  }
  switch (purple_prefs_get_type(name.c_str())) {
    case PURPLE_PREF_BOOLEAN:
      Emit({"pref", name, purple_prefs_get_bool(name.c_str()) ? "1" : "0"});
      return;
    case PURPLE_PREF_STRING:
    case PURPLE_PREF_PATH: {
      const char* value = purple_prefs_get_string(name.c_str());
      Emit({"pref", name, value != nullptr ? value : ""});
      return;
    }
    case PURPLE_PREF_INT:
      Emit({"pref", name, std::to_string(purple_prefs_get_int(name.c_str()))});
      return;
    default:
      Emit({"pref", name, "", "other"});
  }
}

// Whether AddressSanitizer's allocator is in: it keeps freed memory back
// (its quarantine, its caches), so resident memory says little there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The resident memory of this process after its conversations' histories
// are dropped: what a long run keeps, not what the UI keeps to show.
void ShowMemory() {
  for (GList* item = purple_get_conversations(); item != nullptr; item = item->next) {
    purple_conversation_clear_message_history(static_cast<PurpleConversation*>(item->data));
  }
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) {
      std::string digits;
      for (char c : line) {
        if (c >= '0' && c <= '9') digits += c;
      }
      Emit({"memory", digits, kAddressSanitizer ? "sanitizer" : "plain"});
      return;
    }
  }
  Emit({"memory", "", ""});
}

// The account `username` of `protocol`, taken from the user folder when a
// run before this one added it.
PurpleAccount* AccountFor(const std::string& username, const char* protocol) {
  PurpleAccount* found = purple_accounts_find(username.c_str(), protocol);
  if (found != nullptr) return found;
  PurpleAccount* created = purple_account_new(username.c_str(), protocol);
  purple_accounts_add(created);
  return created;
}

int PortNumber(const std::string& text) {
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + (c - '0');
  }
  return port;
}

void AddAccount(const std::vector<std::string>& fields) {
  if (fields[1] == "xmpp") {
    account = AccountFor(fields[2], "prpl-jabber");
    purple_account_set_password(account, fields[3].c_str());
    purple_account_set_string(account, "connect_server", "127.0.0.1");
    purple_account_set_int(account, "port", PortNumber(fields[4]));
    // Without these libpurple asks whether to send the password in the clear,
    // and the default answer drops the connection.
    purple_account_set_string(account, "connection_security", "opportunistic_tls");
    purple_account_set_bool(account, "auth_plain_in_clear", TRUE);
    purple_account_set_string(account, "ft_proxies", "");
  } else {
    // Without "@server" libpurple's IRC takes a public network.
    account = AccountFor(fields[2] + "@127.0.0.1", "prpl-irc");
    purple_account_set_int(account, "port", PortNumber(fields[3]));
    purple_account_set_bool(account, "ssl", FALSE);
    purple_account_set_string(account, "encoding", "UTF-8");
  }
  Emit({"account-added"});
}

void LoadBridge(const std::vector<std::string>& fields) {
  bridge = purple_plugin_probe(fields[1].c_str());
  // Probing adds the bridge's preference, which may then be set.
  if (bridge != nullptr && fields.size() == 3) {
    purple_prefs_set_string("/plugins/core/zorvek_purple/module_path", fields[2].c_str());
  }
  if (bridge == nullptr) {
    Emit({"plugin-error", "not a libpurple plug-in"});
  } else if (purple_plugin_load(bridge)) {
    Emit({"plugin-loaded"});
  } else {
    Emit({"plugin-error", bridge->error != nullptr ? bridge->error : ""});
  }
}

void RunCommand(const std::vector<std::string>& fields) {
  const std::string& name = fields[0];
  const std::size_t count = fields.size();
  if (name == "account" && ((count == 5 && fields[1] == "xmpp") || (count == 4 && fields[1] == "irc"))) {
    AddAccount(fields);
  } else if (name == "signon" && account != nullptr) {
    g_timeout_add(10, SignOnOnceStunIsKnown, nullptr);
  } else if (name == "load" && (count == 2 || count == 3)) {
    LoadBridge(fields);
  } else if (name == "unload" && bridge != nullptr) {
    purple_plugin_unload(bridge);
    Emit({"plugin-unloaded"});
  } else if (name == "details" && count == 1) {
    ShowDetails();
  } else if (name == "plugins" && count == 2) {
    ShowProbedPlugins(fields[1]);
  } else if (name == "say" && count == 3 && account != nullptr) {
    Say(fields[1], fields[2]);
  } else if (name == "join" && count == 3 && account != nullptr) {
    JoinRoom(fields[1], fields[2]);
  } else if (name == "raw" && count == 2 && account != nullptr) {
    SendRaw(fields[1]);
  } else if (name == "menu" && count == 2 && account != nullptr) {
    ShowMenu(fields[1]);
  } else if (name == "choose" && count == 3 && account != nullptr) {
    ChooseMenuItem(fields[1], fields[2]);
  } else if (name == "actions" && count == 1) {
    ShowActions();
  } else if (name == "action" && count == 2) {
    RunAction(fields[1]);
  } else if (name == "pref-string" && count == 3) {
    purple_prefs_set_string(fields[1].c_str(), fields[2].c_str());
    Emit({"pref-set", fields[1]});
  } else if (name == "pref-bool" && count == 3) {
    purple_prefs_set_bool(fields[1].c_str(), fields[2] == "1");
    Emit({"pref-set", fields[1]});
  } else if (name == "pref" && count == 2) {
    ShowPreference(fields[1]);
  } else if (name == "dialog" && count == 1 && bridge != nullptr) {
    ShowDialog();
  } else if (name == "title" && count == 2 && account != nullptr) {
    PurpleConversation* conversation = ConversationWith(fields[1]);
    const char* title = purple_conversation_get_title(conversation);
    Emit({"title", purple_conversation_get_name(conversation), title != nullptr ? title : ""});
  } else if (name == "log" && count == 2) {
    const auto found = debug_lines.find(fields[1]);
    Emit({"log", std::to_string(found != debug_lines.end() ? found->second : 0)});
  } else if (name == "memory" && count == 1) {
    ShowMemory();
  } else if (name == "ping" && count == 1) {
    Emit({"pong"});
  } else if (name == "quit") {
    g_main_loop_quit(main_loop);
  } else {
    Emit({"bad-command", name});
  }
}

// Runs each command line that has arrived; lines already in the channel's
// buffer do not wake the watch again, so all of them are read here.
gboolean ReadCommands(GIOChannel* channel, GIOCondition, gpointer) {
  do {
    gchar* line = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
      g_main_loop_quit(main_loop);
      return FALSE;
    }
    if (line == nullptr) return TRUE;
    std::string_view text(line, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = text.find('\t', start);
      fields.push_back(Unescaped(text.substr(start, tab == std::string_view::npos ? tab : tab - start)));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    g_free(line);
    RunCommand(fields);
  } while ((g_io_channel_get_buffer_condition(channel) & G_IO_IN) != 0);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s USER_FOLDER\n", argv[0]);
    return 2;
  }
  purple_util_set_user_dir(argv[1]);
  // Pidgin and Finch probe the user's plug-in folder at start, and then their own.
  gchar* user_plugins = g_build_filename(argv[1], "plugins", nullptr);
  purple_plugins_add_search_path(user_plugins);
  g_free(user_plugins);
  debug_log = std::getenv("ZORVEK_PURPLE_DEBUG") != nullptr;
  if (const char* wanted = std::getenv("ZORVEK_PURPLE_UI"); wanted != nullptr && *wanted != '\0') ui = wanted;
  purple_debug_set_ui_ops(&debug_ops);
  conversation_ops.write_conv = WriteConversation;
  purple_conversations_set_ui_ops(&conversation_ops);
  purple_eventloop_set_ui_ops(&event_loop_ops);
  if (!purple_core_init(ui)) {
    std::fprintf(stderr, "libpurple failed to start\n");
    return 1;
  }
  purple_set_blist(purple_blist_new());
  purple_blist_load();
  purple_prefs_load();
  KeepOffTheNetwork();
  // An account kept from an earlier run connects only when told to.
  for (GList* item = purple_accounts_get_all(); item != nullptr; item = item->next) {
    purple_account_set_enabled(static_cast<PurpleAccount*>(item->data), ui, FALSE);
  }
  purple_savedstatus_activate(purple_savedstatus_new(nullptr, PURPLE_STATUS_AVAILABLE));
  purple_cmd_register("me", "S", PURPLE_CMD_P_DEFAULT,
                      static_cast<PurpleCmdFlag>(PURPLE_CMD_FLAG_IM | PURPLE_CMD_FLAG_CHAT), nullptr, SendAction,
                      "me &lt;action&gt;:  Send an IRC style action to a buddy or chat.", nullptr);

  static int handle;
  purple_signal_connect(purple_connections_get_handle(), "signed-on", &handle, PURPLE_CALLBACK(SignedOn), nullptr);
  purple_signal_connect(purple_connections_get_handle(), "connection-error", &handle, PURPLE_CALLBACK(ConnectionError),
                        nullptr);
  purple_signal_connect(purple_conversations_get_handle(), "chat-joined", &handle, PURPLE_CALLBACK(ChatJoined),
                        nullptr);

  main_loop = g_main_loop_new(nullptr, FALSE);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), ReadCommands, nullptr);
  Emit({"ready"});
  g_main_loop_run(main_loop);
  if (bridge != nullptr && purple_plugin_is_loaded(bridge)) purple_plugin_unload(bridge);
  purple_core_quit();
  return 0;
}
