# make install and make deb: Kelm, its shell command, be-open and the resource compiler, the
# desktop file, icons, MIME package and man page, and the Be API SDK (libbe.so.<major>, the
# link-time libbe.so linker script, the headers in include/be/ and be.pc). Everything is
# found relative to the prefix, so a staged or moved tree works as well as the installed one.

set(KELM_PROGRAMS Kelm kelm-command be-open kelm-rc)
foreach(program ${KELM_PROGRAMS})
  if(NOT TARGET ${program})
    message(FATAL_ERROR "install: no target ${program}")
  endif()
endforeach()
# The programs find libbe in the lib folder beside their bin folder, wherever the prefix is; the
# build tree has the same layout, so the installed files are the built ones, unchanged.
set_target_properties(${KELM_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib"
  BUILD_WITH_INSTALL_RPATH ON)

install(TARGETS ${KELM_PROGRAMS} RUNTIME DESTINATION bin)
install(TARGETS be LIBRARY DESTINATION lib)
# The display module, found beside libbe when a program first shows a window, and the modules
# the open commands run.
install(TARGETS be_display_sdl be-open-module kelm-command-module LIBRARY DESTINATION lib/be)
install(FILES ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/libbe.so DESTINATION lib)
# Every public header, also ones added later.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/include/ DESTINATION include/be
  FILES_MATCHING PATTERN "*.h")

configure_file(${CMAKE_SOURCE_DIR}/cmake/be.pc.in ${CMAKE_BINARY_DIR}/install/be.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install/be.pc DESTINATION lib/pkgconfig)

install(FILES ${CMAKE_BINARY_DIR}/install/kelm.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/kelm/resources/kelm-mime.xml DESTINATION share/mime/packages
  RENAME kelm.xml)

# The application icon at the theme's sizes, from the icons the application carries.
set(KELM_ICONS "")
# Source icon, its side, zoom, theme size.
foreach(entry "mini;16;1;16" "large;32;1;32" "large;32;2;64" "large;32;4;128")
  list(GET entry 0 which)
  list(GET entry 1 side)
  list(GET entry 2 zoom)
  list(GET entry 3 size)
  set(folder ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps)
  add_custom_command(OUTPUT ${folder}/kelm.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND icon-png ${CMAKE_SOURCE_DIR}/kelm/resources/icon-${which}.cmap8 ${side} ${zoom}
            ${folder}/kelm.png
    DEPENDS icon-png ${CMAKE_SOURCE_DIR}/kelm/resources/icon-${which}.cmap8
    VERBATIM)
  list(APPEND KELM_ICONS ${folder}/kelm.png)
  install(FILES ${folder}/kelm.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The man pages, compressed as Debian keeps them.
set(KELM_MAN)
foreach(page Kelm kelm be-open kelm-rc)
  set(compressed ${CMAKE_BINARY_DIR}/share/man/man1/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
    COMMAND sh -c "gzip -n -9 -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/tools/man/${page}.1 ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/man/${page}.1
    VERBATIM)
  list(APPEND KELM_MAN ${compressed})
endforeach()
add_custom_target(kelm_install_data ALL DEPENDS ${KELM_ICONS} ${KELM_MAN})
install(FILES ${KELM_MAN} DESTINATION share/man/man1)

# A real install (not a staged one) refreshes the loader's cache and the desktop's databases;
# the Debian package leaves that to the triggers of those databases (it is staged too).
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    foreach(step "ldconfig" "update-mime-database;${CMAKE_INSTALL_PREFIX}/share/mime"
                 "update-desktop-database;-q;${CMAKE_INSTALL_PREFIX}/share/applications"
                 "gtk-update-icon-cache;-q;-t;-f;${CMAKE_INSTALL_PREFIX}/share/icons/hicolor")
      list(GET step 0 tool)
      find_program(found_${tool} ${tool} PATHS /sbin /usr/sbin)
      if(found_${tool})
        list(REMOVE_AT step 0)
        execute_process(COMMAND ${found_${tool}} ${step} RESULT_VARIABLE ignored
          OUTPUT_QUIET ERROR_QUIET)
      endif()
    endforeach()
  endif()
]])

# Whoever builds the package names themselves here (-DKELM_DEB_MAINTAINER="Name <address>").
set(KELM_DEB_MAINTAINER "Kelm Development Studio <kelm@localhost>" CACHE STRING
  "Maintainer of the Debian package, as Name <address>")

# The package's documentation and lintian's overrides: only in the package (component deb,
# which make install leaves out). The package is native (its version has no Debian revision), so
# the changelog is changelog.gz, compressed as Debian wants it: gzip -9n.
set(KELM_DEB_CHANGELOG ${CMAKE_BINARY_DIR}/share/doc/kelm/changelog.gz)
configure_file(${CMAKE_SOURCE_DIR}/cmake/deb/changelog.in ${CMAKE_BINARY_DIR}/install/changelog
  @ONLY)
add_custom_command(OUTPUT ${KELM_DEB_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/doc/kelm
  COMMAND sh -c "gzip -n -9 -c \"$0\" > \"$1\"" ${CMAKE_BINARY_DIR}/install/changelog
          ${KELM_DEB_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/install/changelog
  VERBATIM)
add_custom_target(kelm_deb_data ALL DEPENDS ${KELM_DEB_CHANGELOG})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/deb/copyright ${KELM_DEB_CHANGELOG}
  DESTINATION share/doc/kelm COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/deb/lintian-overrides DESTINATION share/lintian/overrides
  RENAME kelm COMPONENT deb EXCLUDE_FROM_ALL)

# make deb: kelm_<version>_amd64.deb, installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelm Development Studio")
set(CPACK_PACKAGE_CONTACT "${KELM_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELM_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast IDE for Be API programs, with the Be API SDK")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Kelm Development Studio is a small, fast IDE for programs written against\n"
  "the Be API in C++. It comes with libbe, an implementation of the Be API kits\n"
  "on Linux, and its SDK: headers in /usr/include/be, a pkg-config file, a\n"
  "resource compiler and be-open.")
# Not stripped: the programs carry their resources appended after the ELF image, which strip
# would cut off (lintian is told so in cmake/deb/lintian-overrides).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
# libcups2 is loaded only when printing, so dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2, fonts-dejavu-core, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gcc, g++, make, pkg-config, xdg-utils, xterm")
# The loader's cache is refreshed by libc's ldconfig trigger, not by maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/deb/triggers)
# CPack still writes a postinst and postrm that only run ldconfig; the built package is
# rewritten without them.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb/drop-ldconfig-scripts.cmake)
# Everything make install installs, and the package's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/;${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
# Staged through DESTDIR, so the install step above leaves the real system alone.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
include(CPack)
