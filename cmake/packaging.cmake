# What cpack makes: on Windows a zip of the install (user_zorvek-<version>-win64
# or -win32) and one of the HexChat plug-in when it is built, elsewhere a
# Debian package per install component: user-zorvek from "main",
# user-zorvek-purple from the libpurple bridge's "purple", user-zorvek-weechat
# from the WeeChat bridge's "weechat", user-zorvek-hexchat from the HexChat
# bridge's "hexchat" and user-zorvek-znc from the ZNC module's "znc" when they
# are built.
# `cpack --config CPackSourceConfig.cmake` makes the source archive. Included
# last, once every install rule is known.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME user_zorvek)
set(CPACK_PACKAGE_VENDOR "the user_zorvek authors")
set(CPACK_PACKAGE_CONTACT "the user_zorvek authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

get_cmake_property(zorvek_components COMPONENTS)
set(CPACK_COMPONENTS_ALL ${zorvek_components})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(zorvek_windows win64)
  else()
    set(zorvek_windows win32)
  endif()
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${zorvek_windows})
  if(hexchat IN_LIST zorvek_components)
    # A zip per component: the product as before, and the HexChat plug-in
    # with its module (user_zorvek-hexchat-<version>-win64 or -win32).
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_ARCHIVE_MAIN_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
    set(CPACK_ARCHIVE_HEXCHAT_FILE_NAME ${CPACK_PACKAGE_NAME}-hexchat-${PROJECT_VERSION}-${zorvek_windows})
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_MAIN_PACKAGE_NAME user-zorvek)
  set(CPACK_DEBIAN_MAIN_PACKAGE_SECTION net)
  set(CPACK_DEBIAN_MAIN_DESCRIPTION
      "Zorvek translation module for instant messaging clients
Translates instant messages between English and Zorvek, a cipher language in
which every letter stands for another, fixed letter, leaving markup tags as
they are. Sent and received messages are each set to None, To English or To
Zorvek with the commands zorvek_out and zorvek_in.
.
This package holds the loadable module user_zorvek.so, the header hosts build
against, and zorvek-host, a small stand-in client to try it from a terminal.")
  if(purple IN_LIST zorvek_components)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_PURPLE_DEPENDS main)
    set(CPACK_DEBIAN_PURPLE_PACKAGE_NAME user-zorvek-purple)
    set(CPACK_DEBIAN_PURPLE_PACKAGE_SECTION net)
    set(CPACK_DEBIAN_PURPLE_DESCRIPTION
        "Zorvek translation for libpurple clients such as Pidgin and Finch
A libpurple plug-in that runs the user_zorvek module on the messages of
libpurple clients, translating them between English and Zorvek; with Pidgin's
plug-in headers at build time, also a Pidgin plug-in that shows in each
conversation window how its conversation stands.")
  endif()
  if(weechat IN_LIST zorvek_components)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_WEECHAT_DEPENDS main)
    set(CPACK_DEBIAN_WEECHAT_PACKAGE_NAME user-zorvek-weechat)
    set(CPACK_DEBIAN_WEECHAT_PACKAGE_SECTION net)
    # The plug-in loads only into the WeeChat whose plug-in API it was built
    # for, which changes with WeeChat's minor version.
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" weechat_minor "${WEECHAT_VERSION}")
    math(EXPR weechat_next_minor "${CMAKE_MATCH_2} + 1")
    set(weechat_next "${CMAKE_MATCH_1}.${weechat_next_minor}")
    set(CPACK_DEBIAN_WEECHAT_PACKAGE_DEPENDS "weechat-core (>= ${weechat_minor}), weechat-core (<< ${weechat_next}~)")
    set(CPACK_DEBIAN_WEECHAT_DESCRIPTION
        "Zorvek translation for the WeeChat chat client
A WeeChat plug-in that runs the user_zorvek module on the IRC messages you
send and receive, translating them between English and Zorvek, with settings
of their own for each query and channel.")
  endif()
  if(hexchat IN_LIST zorvek_components)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_HEXCHAT_DEPENDS main)
    set(CPACK_DEBIAN_HEXCHAT_PACKAGE_NAME user-zorvek-hexchat)
    set(CPACK_DEBIAN_HEXCHAT_PACKAGE_SECTION net)
    # HexChat's plug-in API keeps its binary form across versions; the
    # calls with server time came with 2.9.6.
    set(CPACK_DEBIAN_HEXCHAT_PACKAGE_DEPENDS "hexchat (>= 2.9.6)")
    set(CPACK_DEBIAN_HEXCHAT_DESCRIPTION
        "Zorvek translation for the HexChat IRC client
A HexChat plug-in that runs the user_zorvek module on the IRC messages you
send and receive, translating them between English and Zorvek, with settings
of their own for each query and channel, kept in HexChat's plug-in
preferences, and a Zorvek menu.")
  endif()
  if(znc IN_LIST zorvek_components)
    set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
    set(CPACK_COMPONENT_ZNC_DEPENDS main)
    set(CPACK_DEBIAN_ZNC_PACKAGE_NAME user-zorvek-znc)
    set(CPACK_DEBIAN_ZNC_PACKAGE_SECTION net)
    # ZNC loads only the modules built for its own version.
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" znc_version "${ZNC_VERSION}")
    math(EXPR znc_next_patch "${CMAKE_MATCH_3} + 1")
    set(znc_next "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${znc_next_patch}")
    set(CPACK_DEBIAN_ZNC_PACKAGE_DEPENDS "znc (>= ${znc_version}), znc (<< ${znc_next}~)")
    set(CPACK_DEBIAN_ZNC_DESCRIPTION
        "Zorvek translation for the ZNC IRC bouncer
A ZNC network module that runs the user_zorvek module on the IRC messages of
every client attached to the bouncer, translating them between English and
Zorvek, with settings of their own for each nick and channel, kept by ZNC,
and a page in ZNC's web interface.")
  endif()
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-source)
# The source archive leaves out the build folders and git's own files.
function(zorvek_path_pattern path out)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" pattern "${path}")
  set(${out} "^${pattern}/" PARENT_SCOPE)
endfunction()
zorvek_path_pattern(${PROJECT_SOURCE_DIR} zorvek_source)
set(CPACK_SOURCE_IGNORE_FILES "${zorvek_source}build/" "${zorvek_source}\\.git$" "${zorvek_source}\\.git/")
if(NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  zorvek_path_pattern(${PROJECT_BINARY_DIR} zorvek_binary)
  list(APPEND CPACK_SOURCE_IGNORE_FILES "${zorvek_binary}")
endif()
include(CPack)
