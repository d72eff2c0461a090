# What cpack makes: on Windows a zip of the product (user_zorvek-<version>-win64
# or -win32) and, when the HexChat plug-in is built, one of it with its module
# (user_zorvek-hexchat-<version>-win64 or -win32); elsewhere a Debian package
# per install component: user-zorvek from "main", user-zorvek-purple from the
# libpurple bridge's "purple", user-zorvek-pidgin from the Pidgin indicator's
# "pidgin", user-zorvek-weechat from the WeeChat bridge's "weechat",
# user-zorvek-hexchat from the HexChat bridge's "hexchat", user-zorvek-znc
# from the ZNC module's "znc" and user-zorvek-irssi from the irssi module's
# "irssi" when they are built.
# `cpack --config CPackSourceConfig.cmake` makes the source archive. Included
# last, once every install rule is known.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME user_zorvek)
set(CPACK_PACKAGE_VENDOR "the user_zorvek authors")
# Who answers for the packages: the Debian packages' Maintainer, the signer of
# their changelog and the copyright file's contact.
set(ZORVEK_PACKAGE_MAINTAINER "user_zorvek authors <authors@user-zorvek.example>"
    CACHE STRING "Who answers for the packages, as \"Name <address>\"")
if(NOT ZORVEK_PACKAGE_MAINTAINER MATCHES "^[^<>@,]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "ZORVEK_PACKAGE_MAINTAINER is '${ZORVEK_PACKAGE_MAINTAINER}', not \"Name <address>\"")
endif()
set(CPACK_PACKAGE_CONTACT "${ZORVEK_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

get_cmake_property(zorvek_components COMPONENTS)
set(CPACK_COMPONENTS_ALL ${zorvek_components})

# Some texts belong to a package rather than to the product: the Debian
# packages' copyright and changelog, the zips' short READMEs. Each is
# installed into its component with EXCLUDE_FROM_ALL: cpack and
# `cmake --install --component NAME` take it, a plain `cmake --install` does
# not.
set(zorvek_package_texts ${PROJECT_BINARY_DIR}/package_texts)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZORVEK_WINDOWS win64)
    set(ZORVEK_WINDOWS_BITS 64)
  else()
    set(ZORVEK_WINDOWS win32)
    set(ZORVEK_WINDOWS_BITS 32)
  endif()
  # Each zip holds one component in a top folder named as the zip is. cpack
  # puts one top folder in all the zips of a run, so each zip has a run of
  # its own: CPackConfig.cmake makes the product's, and, after it, runs the
  # one in CPackHexChatConfig.cmake, so that `cpack` makes both.
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${ZORVEK_WINDOWS})
  set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};main;/")
  # The READMEs are read on Windows, so they have Windows' line ends.
  set(ZORVEK_HEXCHAT_ZIP_NOTE "")
  if(hexchat IN_LIST zorvek_components)
    set(ZORVEK_HEXCHAT_ZIP_NOTE " For HexChat, take
${CPACK_PACKAGE_NAME}-hexchat-${PROJECT_VERSION}-${ZORVEK_WINDOWS}.zip instead: it holds the HexChat
plug-in with the module, laid out for HexChat's addons folder.")
    # configure_file turns the template's line ends into CRLF, not a value's.
    string(REPLACE "\n" "\r\n" ZORVEK_HEXCHAT_ZIP_NOTE "${ZORVEK_HEXCHAT_ZIP_NOTE}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README-main.txt.in ${zorvek_package_texts}/main/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${zorvek_package_texts}/main/README.txt DESTINATION . COMPONENT main EXCLUDE_FROM_ALL)
  if(hexchat IN_LIST zorvek_components)
    set(zorvek_hexchat_zip ${CPACK_PACKAGE_NAME}-hexchat-${PROJECT_VERSION}-${ZORVEK_WINDOWS})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README-hexchat.txt.in
                   ${zorvek_package_texts}/hexchat/README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zorvek_package_texts}/hexchat/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${zorvek_package_texts}/hexchat/README.txt ${zorvek_package_texts}/hexchat/LICENSE.txt
            DESTINATION . COMPONENT hexchat EXCLUDE_FROM_ALL)
    # The HexChat zip's run: the product's settings, its own component, name
    # and staging folder (cpack empties a run's staging folder first), and
    # no further run after it.
    file(WRITE ${PROJECT_BINARY_DIR}/CPackHexChatConfig.cmake
         "include(\"\${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake\")\n"
         "set(CPACK_PACKAGE_FILE_NAME \"${zorvek_hexchat_zip}\")\n"
         "set(CPACK_INSTALL_CMAKE_PROJECTS \"${PROJECT_BINARY_DIR};${PROJECT_NAME};hexchat;/\")\n"
         "set(CPACK_TOPLEVEL_TAG \"${ZORVEK_WINDOWS}-hexchat\")\n"
         "set(CPACK_POST_BUILD_SCRIPTS \"\")\n")
    set(CPACK_ZORVEK_MAIN_ZIP ${CPACK_PACKAGE_FILE_NAME})
    set(CPACK_ZORVEK_NEXT_CONFIG ${PROJECT_BINARY_DIR}/CPackHexChatConfig.cmake)
    set(CPACK_ZORVEK_CPACK ${CMAKE_CPACK_COMMAND})
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/windows/next_zip.cmake)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SOURCE user-zorvek)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The packages' dependencies on libraries come from dpkg-shlibdeps, run by
  # cmake/debian/dependencies.cmake rather than by cpack: cpack's own run also
  # gives the package of any library in /usr/lib or a folder of it ldconfig
  # calls, and ours are modules loaded by path from folders of their own.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/dependencies.cmake)

  # Every package's /usr/share/doc/<package>/ holds the copyright file, with
  # the licence from LICENSE, and the Debian changelog; and each tells lintian
  # what it need not report (the reason is in the file).
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  if(NOT license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
    message(FATAL_ERROR "LICENSE is no longer the MIT licence that cmake/debian/copyright.in names")
  endif()
  set(ZORVEK_COPYRIGHT "${CMAKE_MATCH_1}")
  # The licence's text as a field's continuation lines: each indented by a
  # space, an empty one as " .".
  string(REPLACE "\n\n" "\n.\n" ZORVEK_LICENSE_TEXT "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " ZORVEK_LICENSE_TEXT " ${ZORVEK_LICENSE_TEXT}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${zorvek_package_texts}/debian/copyright @ONLY)

  set(debian_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in latest LIMIT_COUNT 1)
  if(NOT latest MATCHES "^${CPACK_DEBIAN_PACKAGE_SOURCE} \\(([^)]+)\\) " OR NOT CMAKE_MATCH_1 STREQUAL debian_version)
    message(FATAL_ERROR "cmake/debian/changelog.in begins with '${latest}': add an entry for ${debian_version} on top")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${zorvek_package_texts}/debian/changelog @ONLY)
  zorvek_gzip(${zorvek_package_texts}/debian/changelog ${zorvek_package_texts}/debian/changelog.Debian.gz)

  foreach(component IN LISTS zorvek_components)
    string(TOUPPER ${component} upper)
    if(component STREQUAL "main")
      set(package user-zorvek)
    else()
      set(package user-zorvek-${component})
    endif()
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package})
    set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION net)
    install(FILES ${zorvek_package_texts}/debian/copyright ${zorvek_package_texts}/debian/changelog.Debian.gz
            DESTINATION share/doc/${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION share/lintian/overrides
            RENAME ${package} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()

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
    set(CPACK_COMPONENT_PURPLE_DEPENDS main)
    set(CPACK_DEBIAN_PURPLE_DESCRIPTION
        "Zorvek translation for libpurple clients such as Pidgin and Finch
A libpurple plug-in that runs the user_zorvek module on the messages of
libpurple clients, translating them between English and Zorvek, with settings
of their own for each conversation.
.
Pidgin's indicator of how each conversation stands is in user-zorvek-pidgin.")
  endif()
  if(pidgin IN_LIST zorvek_components)
    set(CPACK_COMPONENT_PIDGIN_DEPENDS purple)
    # libpurple loads a plug-in built for its own major version and a minor
    # version no newer than its own.
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" pidgin_minor "${PIDGIN_VERSION}")
    math(EXPR pidgin_next_major "${CMAKE_MATCH_1} + 1")
    set(CPACK_DEBIAN_PIDGIN_PACKAGE_DEPENDS "pidgin (>= ${pidgin_minor}), pidgin (<< ${pidgin_next_major}~)")
    set(CPACK_DEBIAN_PIDGIN_DESCRIPTION
        "Zorvek translation indicator for Pidgin
A Pidgin plug-in that shows in each conversation window how its conversation
stands with the Zorvek translation of user-zorvek-purple: off, sending,
receiving, both ways, or unable to run. A click on it opens the
conversation's Zorvek menu.")
  endif()
  if(weechat IN_LIST zorvek_components)
    set(CPACK_COMPONENT_WEECHAT_DEPENDS main)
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
    set(CPACK_COMPONENT_HEXCHAT_DEPENDS main)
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
    set(CPACK_COMPONENT_ZNC_DEPENDS main)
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
  include(${PROJECT_SOURCE_DIR}/cmake/packaging_irssi.cmake)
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
