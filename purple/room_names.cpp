#include "room_names.h"

#include <purple.h>

namespace zorvek_purple {

MoreSpans NamesOfRoom(PurpleConversation*) { return {}; }

MoreSpans NamesOfIm(PurpleAccount*) { return {}; }

}  // namespace zorvek_purple
