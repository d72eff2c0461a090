// How a libpurple message goes through the module: what goes out, what a
// received one is shown as, and your own line as a room echoes it back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "message_text.h"
#include "module_session.h"
#include "translation_settings.h"

namespace zorvek_purple {

// An action ("/me waves") keeps its command word as it is.
inline constexpr std::string_view kActionPrefix = "/me ";

// `text` as it goes out with the outgoing setting `outgoing`: entities, web
// addresses, link texts and an action's "/me " as they are.
std::string TranslateToSend(zorvek_bridge::ModuleSession& session, zorvek_bridge::State outgoing, std::string_view text,
                            const MoreSpans& more = {});

// A received `text` as it is shown with the incoming setting `incoming`: the
// XHTML-IM wrapper taken off, then one "[Translated: ...]" around it (after
// an action's "/me "), and with `show_original` "<br>Original: " and the
// message as received. Empty with "None": the message stays as it came.
std::optional<std::string> TranslateToShow(zorvek_bridge::ModuleSession& session, zorvek_bridge::State incoming,
                                           std::string_view text, bool show_original, const MoreSpans& more = {});

// Your own line as a room echoes it (what went out with `outgoing`), turned
// back into what you typed; never bracketed. Empty with "None".
std::optional<std::string> RecoverTyped(zorvek_bridge::ModuleSession& session, zorvek_bridge::State outgoing,
                                        std::string_view text, const MoreSpans& more = {});

}  // namespace zorvek_purple
