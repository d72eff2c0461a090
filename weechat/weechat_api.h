// WeeChat's plug-in API for the bridge's own files. Its calls are macros that
// go through the plug-in's handle, `weechat_plugin`, set once on load.
#pragma once

#include <weechat-plugin.h>

extern struct t_weechat_plugin* weechat_plugin;
