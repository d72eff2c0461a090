// The core plug-in (zorvek_purple) as this one sees it: through libpurple's
// plug-in IPC only, so that the two share no symbols.
#pragma once

#include <optional>
#include <string>

typedef struct _GList GList;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_pidgin {

struct Indicator {
  enum class Standing { kOff, kOn, kCannotRun };
  std::string text;  // "Zorvek: off", "Zorvek: sending", ...
  Standing standing = Standing::kOff;
};

// The indicator of `conversation`, or nothing while the core is not loaded.
std::optional<Indicator> IndicatorOf(PurpleConversation* conversation);

// The items of the conversation's Zorvek menu (PurpleMenuAction), each
// called back as callback(conversation, data); null while the core is not
// loaded. Freed with FreeMenuActions().
GList* MenuActionsOf(PurpleConversation* conversation);
void FreeMenuActions(GList* actions);

}  // namespace zorvek_pidgin
