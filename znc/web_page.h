// The module's page in ZNC's web interface, for the network's owner alone:
// every target's two settings, a form to change one, and where user_zorvek
// is loaded from or what is wrong.
#pragma once

#include <znc/WebModules.h>

#include "network_context.h"

namespace zorvek_znc {

// Fills the page "index" (tmpl/index.tmpl in the module's data folder); a
// POST, whose CSRF token ZNC has checked, changes one target's settings
// first. Returns whether ZNC is to show the template, as OnWebRequest does.
bool ServeWebPage(NetworkContext& context, CWebSock& socket, const CString& page, CTemplate& view);

}  // namespace zorvek_znc
