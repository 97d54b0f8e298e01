# What `cmake --install` puts where, and the Debian package built from it with `cpack -G DEB`.
# The package's version is the project's (project(... VERSION ...)): CPack takes it from there.
include(GNUInstallDirs)

set(LUMIVEX_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS lumivex lumivex-demo lumivex-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop menu's entry and the program's icon (drawn as SVG; the PNGs are renderings of it,
# made by packaging/render-icons.sh).
install(FILES ${LUMIVEX_PACKAGING_DIR}/lumivex.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LUMIVEX_PACKAGING_DIR}/icons/lumivex.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
    install(FILES ${LUMIVEX_PACKAGING_DIR}/icons/lumivex-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lumivex.png)
endforeach()

# The logged-in user's access to the FTDI interfaces. udev reads lib/udev/rules.d under /usr and
# /usr/local; the folder is not the library folder (lib/<triplet>), so it is written out.
install(FILES ${LUMIVEX_PACKAGING_DIR}/60-lumivex-ftdi.rules DESTINATION lib/udev/rules.d)

# The manual pages (lumivex-demo's points to lumivex's; lumivex-cli has its own), the changelog
# and the copyright file, compressed
# as Debian keeps them (gzip -9n: no name or time stamp in the header, so builds are reproducible).
find_program(LUMIVEX_GZIP gzip REQUIRED)
set(LUMIVEX_DOC_OUT ${CMAKE_BINARY_DIR}/packaging)
# The pages in packaging/doc name the program without a version in their title line ("lumivex"), so
# that `man ./packaging/doc/lumivex.1` reads cleanly from the source folder; the installed pages
# get the project's version behind it. A page is rewritten only when its text changes, so a new
# configure run does not compress it again.
foreach(page lumivex.1 lumivex-cli.1)
    set(source ${LUMIVEX_PACKAGING_DIR}/doc/${page})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REGEX REPLACE "(\n\\.TH [^\n]* \"lumivex)\"" "\\1 ${PROJECT_VERSION}\"" versioned "${text}")
    if(versioned STREQUAL text)
        message(FATAL_ERROR "${source}: no title line (.TH ... \"lumivex\" ...) to put the version into")
    endif()
    set(old "")
    if(EXISTS ${LUMIVEX_DOC_OUT}/${page})
        file(READ ${LUMIVEX_DOC_OUT}/${page} old)
    endif()
    if(NOT old STREQUAL versioned)
        file(WRITE ${LUMIVEX_DOC_OUT}/${page} "${versioned}")
    endif()
endforeach()
file(WRITE ${LUMIVEX_DOC_OUT}/lumivex-demo.1.in ".so man1/lumivex.1\n")
configure_file(${LUMIVEX_DOC_OUT}/lumivex-demo.1.in ${LUMIVEX_DOC_OUT}/lumivex-demo.1 COPYONLY)
set(LUMIVEX_GZIPPED)
foreach(doc lumivex.1 lumivex-demo.1 lumivex-cli.1 changelog)
    if(doc STREQUAL changelog)
        set(source ${LUMIVEX_PACKAGING_DIR}/doc/changelog)
    else()
        set(source ${LUMIVEX_DOC_OUT}/${doc})
    endif()
    add_custom_command(OUTPUT ${LUMIVEX_DOC_OUT}/${doc}.gz
        COMMAND ${LUMIVEX_GZIP} -9n -c ${source} > ${LUMIVEX_DOC_OUT}/${doc}.gz
        DEPENDS ${source} VERBATIM)
    list(APPEND LUMIVEX_GZIPPED ${LUMIVEX_DOC_OUT}/${doc}.gz)
endforeach()
add_custom_target(lumivex_docs ALL DEPENDS ${LUMIVEX_GZIPPED})
install(FILES ${LUMIVEX_DOC_OUT}/lumivex.1.gz ${LUMIVEX_DOC_OUT}/lumivex-demo.1.gz
    ${LUMIVEX_DOC_OUT}/lumivex-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LUMIVEX_DOC_OUT}/changelog.gz ${LUMIVEX_PACKAGING_DIR}/doc/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME lumivex)
set(CPACK_PACKAGE_VENDOR "LUMIVEX")
set(CPACK_PACKAGE_CONTACT "LUMIVEX developers <maintainers@lumivex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configures DMX512 fixtures over RDM through a USB-DMX interface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "LUMIVEX discovers the RDM responders on a DMX512 line and reads and sets\n"
    "their parameters (ANSI E1.20 and E1.37-1), through an ENTTEC-style Pro widget\n"
    "or a bare FTDI chip. lumivex --demo and lumivex-demo show the program on a\n"
    "virtual rig of simulated fixtures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The program's licence (the Apache License 2.0); the Debian package carries it through its
# copyright file, the other generators take this file.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries of Debian 12 (Qt 6 base: libqt6widgets6, libqt6network6, libqt6gui6,
# libqt6core6; libftdi1-2; the C and C++ run-times) with the versions the programs need, as
# dpkg-shlibdeps reads them from the programs; scripts/package-test.sh checks the list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# postinst and postrm reload the udev rules, so a re-plugged interface gets the new access.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${LUMIVEX_PACKAGING_DIR}/debian/postinst ${LUMIVEX_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
