# The irssi module's Debian package, user-zorvek-irssi, from the install
# component "irssi" when it is built: libzorvek_core.so in irssi's system
# module folder and the /help texts in irssi's help folder. For
# packaging.cmake to include in its Debian branch after the other
# components' blocks (its loop over zorvek_components names the package and
# gives it its section and documents), before it includes CPack.
if(NOT WIN32 AND irssi IN_LIST zorvek_components)
  set(CPACK_COMPONENT_IRSSI_DEPENDS main)
  # irssi loads only the modules built for its own ABI, which Debian's irssi
  # package provides as a virtual package, as Debian's irssi modules depend
  # on it.
  set(CPACK_DEBIAN_IRSSI_PACKAGE_DEPENDS "irssi-abi-${ZORVEK_IRSSI_ABI_VERSION}")
  set(CPACK_DEBIAN_IRSSI_DESCRIPTION
      "Zorvek translation for the irssi IRC client
An irssi module that runs the user_zorvek module on the IRC messages you
send and receive, translating them between English and Zorvek, with settings
of their own for each query and channel, kept in zorvek.conf in irssi's
folder, and a status bar item that shows how each window stands. Load it
with /load zorvek.")
endif()
