/*
 * Turns the core's action list into a GTK menu and pops it up at the indicator. AppendItems copies
 * what each item needs into an ItemCall owned by its signal connection, so the list can be freed
 * before the menu is shown. The menu itself is kept as data on the indicator.
 */
#include "indicator_menu.h"

#include <purple.h>

#include "core_link.h"

namespace zorvek_pidgin {

namespace {

constexpr const char* kMenuKey = "zorvek-menu";

// What an item calls when chosen: the core's callback, with the
// conversation the menu was opened for.
struct ItemCall {
  PurpleConversation* conversation;
  PurpleCallback callback;
  gpointer data;
};

void ItemChosen(GtkMenuItem*, gpointer data) {
  // The stored pointer is only compared with the open conversations; it is not followed until
  // found there.
  const auto* call = static_cast<const ItemCall*>(data);
  // The conversation may have closed while the menu was open.
  if (g_list_find(purple_get_conversations(), call->conversation) == nullptr) return;
  reinterpret_cast<void (*)(PurpleConversation*, gpointer)>(call->callback)(call->conversation, call->data);
}

// GLib runs this when the signal connection goes, at the latest with the menu item, so the
// ItemCall lives as long as it can be called.
void DeleteItemCall(gpointer data, GClosure*) { delete static_cast<ItemCall*>(data); }

void AppendItems(GtkWidget* menu, GList* actions, PurpleConversation* conversation) {
  for (GList* node = actions; node != nullptr; node = node->next) {
    const auto* action = static_cast<const PurpleMenuAction*>(node->data);
    GtkWidget* item = nullptr;
    if (action == nullptr) {
      item = gtk_separator_menu_item_new();
    } else if (action->children != nullptr) {
      item = gtk_menu_item_new_with_label(action->label);
      GtkWidget* submenu = gtk_menu_new();
      AppendItems(submenu, action->children, conversation);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    } else {
      item = gtk_menu_item_new_with_label(action->label);
      if (action->callback != nullptr) {
        g_signal_connect_data(item, "activate", G_CALLBACK(ItemChosen),
                              new ItemCall{conversation, action->callback, action->data}, DeleteItemCall,
                              static_cast<GConnectFlags>(0));
      } else {
        // With neither children nor callback there is nothing to choose, so the item is greyed
        // out.
        gtk_widget_set_sensitive(item, FALSE);
      }
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
}

// Places the menu right below the indicator, its left edges aligned.
void BelowIndicator(GtkMenu*, gint* x, gint* y, gboolean* push_in, gpointer data) {
  GtkWidget* indicator = GTK_WIDGET(data);
  GtkAllocation allocation;
  gtk_widget_get_allocation(indicator, &allocation);
  gdk_window_get_origin(gtk_widget_get_window(indicator), x, y);
  // A widget without its own window gets its parent window's origin, so its offset must be added:
  // origin y 100, offset 20 and height 18 give 138. With its own window, 118.
  if (!gtk_widget_get_has_window(indicator)) {
    *x += allocation.x;
    *y += allocation.y;
  }
  *y += allocation.height;
  *push_in = TRUE;
}

void DestroyWidget(gpointer widget) { gtk_widget_destroy(GTK_WIDGET(widget)); }

}  // namespace

void PopUpMenu(GtkWidget* indicator, PurpleConversation* conversation, const GdkEventButton* event) {
  GList* actions = MenuActionsOf(conversation);
  if (actions == nullptr) return;
  GtkWidget* menu = gtk_menu_new();
  AppendItems(menu, actions, conversation);
  FreeMenuActions(actions);
  gtk_widget_show_all(menu);
  // Setting the key again runs DestroyWidget on the previous menu, so an indicator holds one at
  // most.
  g_object_set_data_full(G_OBJECT(indicator), kMenuKey, menu, DestroyWidget);
  gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, BelowIndicator, indicator, event->button, event->time);
}

}  // namespace zorvek_pidgin
