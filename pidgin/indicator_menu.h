// The menu an indicator opens: the conversation's Zorvek items, as its
// conversation menu offers them.
#pragma once

#include <gtk/gtk.h>

typedef struct _PurpleConversation PurpleConversation;

namespace zorvek_pidgin {

// Pops up the Zorvek menu of `conversation` below `indicator`, for the
// click `event`. The menu lives until the next one or until `indicator` is
// destroyed.
void PopUpMenu(GtkWidget* indicator, PurpleConversation* conversation, const GdkEventButton* event);

}  // namespace zorvek_pidgin
