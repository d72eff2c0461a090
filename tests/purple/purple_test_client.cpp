// A headless libpurple client for the end-to-end tests: one XMPP account, its
// own user folder, and a line protocol on stdin and stdout.
//
// Commands (stdin, fields separated by tabs):
//   account <user> <password> <port>   the account, on 127.0.0.1:<port>
//   signon                              connects; answers "signed-on" or "connection-error"
//   load <plug-in file> [<module>]      loads the bridge, its module preference set to
//                                       <module> if given ("" for none); answers
//                                       "plugin-loaded" or "plugin-error <text>"
//   unload                              answers "plugin-unloaded"
//   join <room@server> <nick>           joins an XMPP room; answers "joined <room>"
//   say <contact or room> <text>        types <text> into the room, or the IM with <contact>:
//                                       a line starting with "/" is a command ("command <status>")
//   quit
// Events (stdout): the above, and "shown <conversation> <flags> <text> <who>"
// for everything a conversation shows. Tabs, newlines and backslashes in texts
// are written as \t, \n and \\.
#include <purple.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUi = "zorvek-purple-test";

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
  const std::pair<int, const char*> known[] = {{PURPLE_MESSAGE_SEND, "send"},     {PURPLE_MESSAGE_RECV, "recv"},
                                               {PURPLE_MESSAGE_SYSTEM, "system"}, {PURPLE_MESSAGE_NO_LOG, "nolog"},
                                               {PURPLE_MESSAGE_ERROR, "error"},   {PURPLE_MESSAGE_RAW, "raw"}};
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
bool debug_log = false;
void PrintDebug(PurpleDebugLevel, const char* category, const char* text) {
  std::fprintf(stderr, "%s: %s", category != nullptr ? category : "", text);
}
gboolean DebugEnabled(PurpleDebugLevel, const char*) { return debug_log; }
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
  purple_account_set_enabled(account, kUi, TRUE);
  return FALSE;
}

void ChatJoined(PurpleConversation* conversation, gpointer) {
  Emit({"joined", purple_conversation_get_name(conversation)});
}

// Joins the XMPP room `room` ("name@server") as `nick`.
void JoinRoom(const std::string& room, const std::string& nick) {
  const std::size_t at = room.find('@');
  GHashTable* components = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  g_hash_table_insert(components, g_strdup("room"), g_strdup(room.substr(0, at).c_str()));
  g_hash_table_insert(components, g_strdup("server"), g_strdup(room.substr(at + 1).c_str()));
  g_hash_table_insert(components, g_strdup("handle"), g_strdup(nick.c_str()));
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
  if (purple_conversation_get_type(conversation) == PURPLE_CONV_TYPE_CHAT) {
    purple_conv_chat_send(purple_conversation_get_chat_data(conversation), text.c_str());
  } else {
    purple_conv_im_send(purple_conversation_get_im_data(conversation), text.c_str());
  }
}

void RunCommand(const std::vector<std::string>& fields) {
  const std::string& name = fields[0];
  if (name == "account" && fields.size() == 4) {
    account = purple_account_new(fields[1].c_str(), "prpl-jabber");
    purple_account_set_password(account, fields[2].c_str());
    purple_account_set_string(account, "connect_server", "127.0.0.1");
    purple_account_set_int(account, "port", std::atoi(fields[3].c_str()));
    // Without these libpurple asks whether to send the password in the clear,
    // and the default answer drops the connection.
    purple_account_set_string(account, "connection_security", "opportunistic_tls");
    purple_account_set_bool(account, "auth_plain_in_clear", TRUE);
    purple_account_set_string(account, "ft_proxies", "");
    purple_accounts_add(account);
    Emit({"account-added"});
  } else if (name == "signon" && account != nullptr) {
    g_timeout_add(10, SignOnOnceStunIsKnown, nullptr);
  } else if (name == "load" && (fields.size() == 2 || fields.size() == 3)) {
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
  } else if (name == "unload" && bridge != nullptr) {
    purple_plugin_unload(bridge);
    Emit({"plugin-unloaded"});
  } else if (name == "say" && fields.size() == 3 && account != nullptr) {
    Say(fields[1], fields[2]);
  } else if (name == "join" && fields.size() == 3 && account != nullptr) {
    JoinRoom(fields[1], fields[2]);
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
  debug_log = std::getenv("ZORVEK_PURPLE_DEBUG") != nullptr;
  purple_debug_set_ui_ops(&debug_ops);
  conversation_ops.write_conv = WriteConversation;
  purple_conversations_set_ui_ops(&conversation_ops);
  purple_eventloop_set_ui_ops(&event_loop_ops);
  if (!purple_core_init(kUi)) {
    std::fprintf(stderr, "libpurple failed to start\n");
    return 1;
  }
  purple_set_blist(purple_blist_new());
  purple_blist_load();
  purple_prefs_load();
  KeepOffTheNetwork();
  purple_savedstatus_activate(purple_savedstatus_new(nullptr, PURPLE_STATUS_AVAILABLE));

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
