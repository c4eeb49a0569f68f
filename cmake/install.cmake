# What `cmake --install` puts where (FHS and freedesktop layout), and the
# Debian package that CPack makes of it (scripts/package.sh). The files
# that describe the game to the desktop are in dist/.
include(GNUInstallDirs)

set(DIST ${PROJECT_SOURCE_DIR}/dist)
set(INSTALL_GEN ${PROJECT_BINARY_DIR}/install)

install(TARGETS quorvane quorvane-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry and the software centres' metadata.
configure_file(${DIST}/quorvane.desktop.in ${INSTALL_GEN}/${QUORVANE_APP_ID}.desktop @ONLY)
configure_file(${DIST}/quorvane.metainfo.xml.in ${INSTALL_GEN}/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${INSTALL_GEN}/${QUORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${INSTALL_GEN}/${QUORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon in the hicolor theme: the page's SVG, and pictures drawn from it.
set(QUORVANE_ICON_SIZES 48 64 128 256 512)
install(FILES ${PROJECT_SOURCE_DIR}/web/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUORVANE_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(ICON_PNGS "")
  foreach(size ${QUORVANE_ICON_SIZES})
    set(png ${INSTALL_GEN}/icons/${size}/${QUORVANE_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${INSTALL_GEN}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${PROJECT_SOURCE_DIR}/web/icon.svg -o ${png}
      DEPENDS ${PROJECT_SOURCE_DIR}/web/icon.svg
      VERBATIM)
    list(APPEND ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(install_icons ALL DEPENDS ${ICON_PNGS})
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): the install has the scalable icon only")
endif()

# The manual pages, written from the option tables by quorvane-man, and
# compressed as Debian keeps them.
add_executable(quorvane-man src/app/man_main.cpp)
target_link_libraries(quorvane-man PRIVATE app_options)
find_program(GZIP gzip REQUIRED)
set(MAN_PAGES "")
foreach(page quorvane quorvane-solve)
  set(man ${INSTALL_GEN}/man/${page}.6)
  add_custom_command(OUTPUT ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${INSTALL_GEN}/man
    COMMAND quorvane-man ${page} ${PROJECT_VERSION} ${QUORVANE_RELEASE_DATE} > ${man}
    COMMAND ${GZIP} -9nf ${man}
    DEPENDS quorvane-man
    VERBATIM)
  list(APPEND MAN_PAGES ${man}.gz)
  install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})

# The copyright and the changelog, where Debian looks for them.
add_custom_command(OUTPUT ${INSTALL_GEN}/changelog.gz
  COMMAND ${GZIP} -9nc ${DIST}/changelog > ${INSTALL_GEN}/changelog.gz
  DEPENDS ${DIST}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${INSTALL_GEN}/changelog.gz)
install(FILES ${DIST}/copyright ${INSTALL_GEN}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: a native one, whose version is the game's own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <developers@quorvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-line colour puzzle")
# The synopsis is the summary above; CPack puts it first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvane is a small puzzle for mouse and touch. The board is a square
grid of coloured tiles, 3x3, 4x4 or 5x5. Drag along a row or a column
and that line turns by one cell; the puzzle is won when each colour
fills the row or column the goal shows. Each puzzle has a par and a hint.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is read at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
