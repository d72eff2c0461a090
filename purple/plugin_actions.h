// The plug-in's own actions (Pidgin: Tools > Zorvek Translator; Finch:
// Actions): the settings new conversations start with.
#pragma once

typedef struct _GList GList;
typedef struct _PurplePlugin PurplePlugin;

namespace zorvek_purple {

// The actions, the current defaults marked; for PurplePluginInfo.actions.
GList* PluginActions(PurplePlugin* plugin, void* context);

}  // namespace zorvek_purple
