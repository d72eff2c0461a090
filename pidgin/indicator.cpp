#include "indicator.h"

#include <purple.h>

// Pidgin's headers declare C functions without saying so.
extern "C" {
#include <gtkconv.h>
#include <gtkconvwin.h>
#include <gtkmenutray.h>
}

#include <string>

#include "core_link.h"
#include "indicator_menu.h"

namespace zorvek_pidgin {

namespace {

constexpr const char* kIndicatorKey = "zorvek-indicator";  // on the window's menu tray
constexpr const char* kShownKey = "zorvek-shown";          // on the indicator: what it shows, and for whom
constexpr const char* kTooltip = "Zorvek translation of this conversation: click to change it";

guint refresh_source = 0;

gboolean IndicatorClicked(GtkWidget* indicator, GdkEventButton* event, gpointer window) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  PurpleConversation* conversation = pidgin_conv_window_get_active_conversation(static_cast<PidginWindow*>(window));
  if (conversation != nullptr) PopUpMenu(indicator, conversation, event);
  return TRUE;
}

void IndicatorDestroyed(GtkWidget*, gpointer tray) { g_object_set_data(G_OBJECT(tray), kIndicatorKey, nullptr); }

// The window's indicator, made when it has none: an event box (a window of
// its own, for the tooltip and the click) holding a label.
GtkWidget* IndicatorIn(PidginWindow* window) {
  GObject* tray = G_OBJECT(window->menu.tray);
  if (auto* indicator = static_cast<GtkWidget*>(g_object_get_data(tray, kIndicatorKey))) return indicator;
  GtkWidget* indicator = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(indicator), gtk_label_new(nullptr));
  g_signal_connect(indicator, "button-press-event", G_CALLBACK(IndicatorClicked), window);
  g_signal_connect(indicator, "destroy", G_CALLBACK(IndicatorDestroyed), tray);
  gtk_widget_show_all(indicator);
  pidgin_menu_tray_append(PIDGIN_MENU_TRAY(window->menu.tray), indicator, kTooltip);
  g_object_set_data(tray, kIndicatorKey, indicator);
  return indicator;
}

// The label's markup: plain while off (not grey, which would read as a
// disabled menu), bold while on, and "cannot run" unmistakable: a warning
// sign, bold, white on red.
std::string MarkupOf(const Indicator& shown) {
  gchar* escaped = g_markup_escape_text(shown.text.c_str(), -1);
  std::string markup;
  switch (shown.standing) {
    case Indicator::Standing::kOff:
      markup = escaped;
      break;
    case Indicator::Standing::kOn:
      markup = std::string("<b>") + escaped + "</b>";
      break;
    case Indicator::Standing::kCannotRun:
      markup = std::string("<span weight=\"bold\" foreground=\"#ffffff\" background=\"#cc0000\"> \u26a0 ") + escaped +
               " </span>";
      break;
  }
  g_free(escaped);
  return markup;
}

void Show(PidginWindow* window, PurpleConversation* conversation) {
  const std::optional<Indicator> shown = IndicatorOf(conversation);
  if (!shown) return;
  GtkWidget* indicator = IndicatorIn(window);
  const std::string markup = MarkupOf(*shown);
  const char* name = purple_conversation_get_name(conversation);
  const std::string what = markup + '\n' + (name != nullptr ? name : "");
  const auto* before = static_cast<const char*>(g_object_get_data(G_OBJECT(indicator), kShownKey));
  if (before != nullptr && what == before) return;
  gtk_label_set_markup(GTK_LABEL(gtk_bin_get_child(GTK_BIN(indicator))), markup.c_str());
  g_object_set_data_full(G_OBJECT(indicator), kShownKey, g_strdup(what.c_str()), g_free);
  // Read by the end-to-end test, and useful in Help > Debug Window.
  purple_debug_info("zorvek_pidgin", "indicator shows %s for %s\n", shown->text.c_str(), name != nullptr ? name : "");
}

gboolean RefreshIndicators(gpointer) {
  refresh_source = 0;
  for (GList* node = pidgin_conv_windows_get_list(); node != nullptr; node = node->next) {
    auto* window = static_cast<PidginWindow*>(node->data);
    PurpleConversation* conversation = pidgin_conv_window_get_active_conversation(window);
    if (conversation != nullptr) Show(window, conversation);
  }
  return FALSE;
}

}  // namespace

void RefreshIndicatorsSoon() {
  if (refresh_source == 0) refresh_source = purple_timeout_add(0, RefreshIndicators, nullptr);
}

void RemoveIndicators() {
  if (refresh_source != 0) purple_timeout_remove(refresh_source);
  refresh_source = 0;
  for (GList* node = pidgin_conv_windows_get_list(); node != nullptr; node = node->next) {
    auto* window = static_cast<PidginWindow*>(node->data);
    if (auto* indicator = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window->menu.tray), kIndicatorKey))) {
      gtk_widget_destroy(indicator);
    }
  }
}

}  // namespace zorvek_pidgin
