/*
 * Makes a buffer's settings key from its full name in lower case; a missing name gives an empty
 * key.
 */
#include "conversation_keys.h"

#include "ascii.h"
#include "irc_text.h"
#include "weechat_api.h"

namespace zorvek_weechat {

std::string BufferKey(t_gui_buffer* buffer) {
  const char* name = weechat_buffer_get_string(buffer, "full_name");
  return zorvek_ascii::ToLower(name != nullptr ? name : "");
}

}  // namespace zorvek_weechat
