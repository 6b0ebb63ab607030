# Installation and Debian packages: `cpack -G DEB` in a build folder makes korvane-server (the dedicated server and
# its systemd service) and, when the client side is built, korvane (client, bots, gallery, the game's data, the
# desktop entry and icon). scripts/package.sh configures, builds and packages in one go.
include(GNUInstallDirs)

set(KORVANE_DEBIAN_RELEASE 1)
set(KORVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# What the packages hold is built by `--target packaged`, without the tests and benchmarks.
add_custom_target(packaged)

# Debian wants the changelog and the manual pages compressed without a timestamp, so the same sources give the
# same files.
set(KORVANE_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${KORVANE_PACKAGING_DIR}/changelog.in ${KORVANE_CHANGELOG} @ONLY)
set(KORVANE_COMPRESSED ${KORVANE_CHANGELOG}.gz)
add_custom_command(OUTPUT ${KORVANE_CHANGELOG}.gz
                   COMMAND gzip -9 -n -c ${KORVANE_CHANGELOG} > ${KORVANE_CHANGELOG}.gz
                   DEPENDS ${KORVANE_CHANGELOG})
foreach(program korvane-server korvane-health korvane-admin korvane-list korvane-client korvane-bot korvane-gallery)
  set(page ${CMAKE_BINARY_DIR}/packaging/man/${program}.6.gz)
  add_custom_command(OUTPUT ${page}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
                     COMMAND gzip -9 -n -c ${KORVANE_PACKAGING_DIR}/man/${program}.6 > ${page}
                     DEPENDS ${KORVANE_PACKAGING_DIR}/man/${program}.6)
  list(APPEND KORVANE_COMPRESSED ${page})
endforeach()
add_custom_target(debian_docs ALL DEPENDS ${KORVANE_COMPRESSED} COMMENT "Compressing the changelog and manual pages")
add_dependencies(packaged debian_docs)

# A program's manual page, in the package that holds the program.
function(korvane_install_manual program component)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/man/${program}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
          COMPONENT ${component})
endfunction()

# README, copyright and changelog for one package, and its lintian overrides.
function(korvane_install_docs component package)
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES ${CMAKE_SOURCE_DIR}/README.md ${KORVANE_PACKAGING_DIR}/copyright ${KORVANE_CHANGELOG}.gz
          DESTINATION ${doc_dir} COMPONENT ${component})
  set(KORVANE_PACKAGE ${package})
  configure_file(${KORVANE_PACKAGING_DIR}/lintian-overrides.in ${CMAKE_BINARY_DIR}/packaging/overrides/${package} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/overrides/${package}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides COMPONENT ${component})
endfunction()

# The server.
install(TARGETS server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
add_dependencies(packaged server)
korvane_install_manual(korvane-server server)
if(TARGET health)
  install(TARGETS health RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  add_dependencies(packaged health)
  korvane_install_manual(korvane-health server)
endif()
if(TARGET admin)
  install(TARGETS admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  add_dependencies(packaged admin)
  korvane_install_manual(korvane-admin server)
endif()
# The list server: its unit is installed, not enabled (the package enables no service).
if(TARGET list)
  install(TARGETS list RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  add_dependencies(packaged list)
  korvane_install_manual(korvane-list server)
  install(FILES ${KORVANE_PACKAGING_DIR}/korvane-list.service DESTINATION /lib/systemd/system COMPONENT server)
endif()
# Debian 12 keeps packaged units in /lib/systemd/system.
install(FILES ${KORVANE_PACKAGING_DIR}/korvane-server.service DESTINATION /lib/systemd/system COMPONENT server)
install(FILES ${KORVANE_PACKAGING_DIR}/korvane-server.default DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
        RENAME korvane-server COMPONENT server)
korvane_install_docs(server korvane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME korvane-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "dedicated server of the space-combat game Korvane
The Korvane server hosts one shared world of ships, projectiles, meteors and
creatures, simulated with rigid-body physics, and keeps every player's account
in a small file.

This package holds the server and a systemd service that runs it as its own
unprivileged user, keeping the accounts in /var/lib/korvane. Its flags are set
in /etc/default/korvane-server.")
# The flags file is the operator's: an upgrade keeps his changes.
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${KORVANE_PACKAGING_DIR}/conffiles)
set(CPACK_COMPONENTS_ALL server)

# The client side.
if(KORVANE_GRAPHICS AND NOT KORVANE_FUZZ)
  install(TARGETS client bot gallery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
  add_dependencies(packaged client bot gallery game_data game_icons)
  foreach(program korvane-client korvane-bot korvane-gallery)
    korvane_install_manual(${program} client)
  endforeach()
  # The accounts folder belongs to a server, not to an installed game.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/Data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane/Data COMPONENT client
          PATTERN Users EXCLUDE
          PATTERN .generated EXCLUDE)
  install(FILES ${KORVANE_PACKAGING_DIR}/korvane.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT client)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT client)
  korvane_install_docs(client korvane)
  set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME korvane)
  set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_CLIENT_DESCRIPTION "multiplayer 3D space-combat game
Korvane is a multiplayer space-combat game: players sign up on a server, buy
ships and weapons in the hangar, take missions and fly and fight together
against each other and the creatures of its world.

This package holds the OpenGL client, the headless bots (korvane-bot), the
gallery of the game's models, images and sounds (korvane-gallery) and the
game's data. The server is in the korvane-server package.")
  list(APPEND CPACK_COMPONENTS_ALL client)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "The Korvane developers")
# No web site or mailing list exists yet: the address is a placeholder, and there is no Homepage field.
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${KORVANE_DEBIAN_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
