// The status bar item "zorvek", drawn from the bridge's state of the window's conversation.
#include "status_item.h"

#include <optional>
#include <string>

#include "irssi_api.h"
#include "networks.h"
#include "signal_func.h"

namespace zorvek_irssi {

namespace {

LoadedModule* loaded = nullptr;

constexpr std::string_view kCannotRun = "cannot run";

// The window the item's status bar belongs to; the active one for a bar of
// no window of its own.
WINDOW_REC* WindowOf(SBAR_ITEM_REC* item) {
  if (item->bar != nullptr && item->bar->parent_window != nullptr && item->bar->parent_window->active != nullptr) {
    return item->bar->parent_window->active;
  }
  return active_win;
}

// The item's text in irssi's theme syntax: within the theme's "sb" brackets,
// "cannot run" in its "error" style. The core's words hold no '%', '$',
// '{' or '}'.
std::string ItemText(WINDOW_REC* window) {
  if (loaded == nullptr || window == nullptr) return "";
  const std::optional<std::string> key = ItemKey(window->active);
  if (!key) return "";
  const zorvek_bridge::ConversationState state = loaded->bridge.StateOf(*key);
  std::string text = zorvek_bridge::IndicatorText(state);
  if (state.standing == zorvek_bridge::Standing::kCannotRun && text.ends_with(kCannotRun)) {
    text = text.substr(0, text.size() - kCannotRun.size()) + "{error " + std::string(kCannotRun) + "}";
  }
  return "{sb " + text + "}";
}

void DrawItem(SBAR_ITEM_REC* item, int get_size_only) {
  const std::string text = ItemText(WindowOf(item));
  if (text.empty()) {
    // Takes no room where there is nothing to say.
    if (get_size_only) item->min_size = item->max_size = 0;
    return;
  }
  statusbar_item_default_handler(item, get_size_only, text.c_str(), "", FALSE);
}

void Redraw() { RedrawStatusItem(); }

}  // namespace

void AddStatusItem(LoadedModule& module) {
  loaded = &module;
  statusbar_item_register(kStatusItemName, nullptr, DrawItem);
  for (const char* name : {"window changed", "window item changed", "window server changed", "query nick changed"}) {
    signal_add_last(name, AsSignal(Redraw));
  }
  RedrawStatusItem();
}

void RemoveStatusItem() {
  for (const char* name : {"window changed", "window item changed", "window server changed", "query nick changed"}) {
    signal_remove(name, AsSignal(Redraw));
  }
  statusbar_item_unregister(kStatusItemName);
  loaded = nullptr;
}

void RedrawStatusItem() { statusbar_items_redraw(kStatusItemName); }

}  // namespace zorvek_irssi
