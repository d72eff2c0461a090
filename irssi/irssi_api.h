// irssi's own headers, as the module uses them: C, wrapped for C++, with
// the name under which irssi files the module's signals, commands and
// settings.
#pragma once

#define MODULE_NAME "zorvek"

// GLib is C++-aware itself, and must not be included within extern "C".
#include <glib.h>
#include <gmodule.h>

extern "C" {
#include <irssi/src/common.h>
#include <irssi/src/core/channels.h>
#include <irssi/src/core/commands.h>
#include <irssi/src/core/levels.h>
#include <irssi/src/core/misc.h>
#include <irssi/src/core/modules.h>
#include <irssi/src/core/nicklist.h>
#include <irssi/src/core/queries.h>
#include <irssi/src/core/recode.h>
#include <irssi/src/core/servers.h>
#include <irssi/src/core/settings.h>
#include <irssi/src/core/signals.h>
#include <irssi/src/fe-common/core/fe-windows.h>
#include <irssi/src/fe-common/core/printtext.h>
#include <irssi/src/fe-common/core/window-items.h>
#include <irssi/src/fe-text/mainwindows.h>
#include <irssi/src/fe-text/statusbar-item.h>
#include <irssi/src/fe-text/statusbar.h>
// irc.h names the types the other IRC headers use, so it comes first.
// clang-format off
#include <irssi/src/irc/core/irc.h>
#include <irssi/src/irc/core/irc-servers.h>
#include <irssi/src/irc/core/irc-channels.h>
#include <irssi/src/irc/core/irc-queries.h>
// clang-format on
#include <irssi/src/lib-config/iconfig.h>
}
