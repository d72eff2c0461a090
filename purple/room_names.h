// The names a conversation keeps as typed, from libpurple: in a room, a
// leading "nick: " naming one of its members; on IRC, channel names.
#pragma once

#include "message_translation.h"

typedef struct _PurpleAccount PurpleAccount;
typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_purple {

// For the room `chat`: its addressee, and on IRC channel names.
MoreSpans NamesOfRoom(PurpleConversation* chat);

// For an IM on `account`: channel names on IRC; else none.
MoreSpans NamesOfIm(PurpleAccount* account);

}  // namespace zorvek_purple
