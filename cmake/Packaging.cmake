# The installed layout and the Debian package.
#
#   PREFIX/bin                          omm, OndrelMediaMaker
#   PREFIX/lib/ondrelmediamaker/        vdub, ScriptBuild, PowerOff, libAudioPrep.so
#   PREFIX/share/...                    menu entry, icons, AppStream data, file types,
#                                       thumbnailer, manual pages, bash completion
#
# The programs find their helpers through ProgramFolder() (src/settings/
# SettingsLocationUnit.h: "../lib/ondrelmediamaker" from the programs' folder).
# scripts/package.sh builds the package with CPack (cpack -G DEB).

set(OMM_PACKAGE ondrelmediamaker)
set(OMM_APP_ID net.ondrel.OndrelMediaMaker)
set(OMM_HELPER_DIR lib/${OMM_PACKAGE})
set(OMM_DIST ${PROJECT_SOURCE_DIR}/dist)
set(OMM_DIST_BUILD ${CMAKE_BINARY_DIR}/dist)

install(TARGETS omm OndrelMediaMaker RUNTIME DESTINATION bin)
install(TARGETS vdub ScriptBuild PowerOff RUNTIME DESTINATION ${OMM_HELPER_DIR})
# Loaded with dlopen by full path: a plug-in of the programs, not a library to link.
install(TARGETS AudioPrep LIBRARY DESTINATION ${OMM_HELPER_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(FILES ${OMM_DIST}/${OMM_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${OMM_DIST}/${OMM_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${OMM_DIST}/ondrelmediamaker-mime.xml DESTINATION share/mime/packages
        RENAME ${OMM_PACKAGE}.xml)
install(FILES ${OMM_DIST}/ondrelmediamaker.thumbnailer DESTINATION share/thumbnailers)
install(FILES ${OMM_DIST}/omm.bash-completion DESTINATION share/bash-completion/completions
        RENAME omm)
install(FILES ${OMM_DIST}/icons/${OMM_APP_ID}.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${OMM_DIST}/debian/copyright DESTINATION share/doc/${OMM_PACKAGE})

# Made at build time: PNG icons from the SVG, compressed manual pages and changelog.
set(OMM_ICON_SIZES 16 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip)
set(dist_outputs)
if(RSVG_CONVERT)
    foreach(size ${OMM_ICON_SIZES})
        set(png ${OMM_DIST_BUILD}/icons/${size}/${OMM_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${OMM_DIST_BUILD}/icons/${size}
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                    ${OMM_DIST}/icons/${OMM_APP_ID}.svg
            DEPENDS ${OMM_DIST}/icons/${OMM_APP_ID}.svg VERBATIM)
        list(APPEND dist_outputs ${png})
        install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
    endforeach()
else()
    message(STATUS "rsvg-convert not found: the PNG icons are not made (scripts/setup.sh)")
endif()
if(GZIP)
    foreach(source man/omm.1 man/OndrelMediaMaker.1 debian/changelog)
        get_filename_component(name ${source} NAME)
        if(name STREQUAL "changelog")
            set(name changelog.Debian)
            set(destination share/doc/${OMM_PACKAGE})
        else()
            set(destination share/man/man1)
        endif()
        set(gz ${OMM_DIST_BUILD}/gz/${name}.gz)
        # gzip -n: no name or time stamp inside, so the package is reproducible.
        add_custom_command(OUTPUT ${gz}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${OMM_DIST_BUILD}/gz
            COMMAND ${CMAKE_COMMAND} -E copy ${OMM_DIST}/${source} ${OMM_DIST_BUILD}/gz/${name}
            COMMAND ${GZIP} -9nf ${OMM_DIST_BUILD}/gz/${name}
            DEPENDS ${OMM_DIST}/${source} VERBATIM)
        list(APPEND dist_outputs ${gz})
        install(FILES ${gz} DESTINATION ${destination})
    endforeach()
else()
    message(STATUS "gzip not found: the manual pages are not installed")
endif()
add_custom_target(dist_files ALL DEPENDS ${dist_outputs})

# The Debian package (cpack -G DEB); dpkg-shlibdeps names the Debian library packages the
# programs link (Qt 6, FFmpeg, libjpeg-turbo, LAME, zlib).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${OMM_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "OndrelMediaMaker developers")
set(CPACK_PACKAGE_CONTACT "OndrelMediaMaker maintainers <maintainers@ondrel.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make videos and courseware for handheld learning devices")
set(CPACK_PACKAGE_DESCRIPTION
    "OndrelMediaMaker turns AVI videos into device videos (.ovi, .omv) and Flash\n"
    "movies into OFlash courseware (.owf) for a family of handheld learning\n"
    "devices. It comes with a window program and the omm command line, a menu\n"
    "entry, file types with previews in file managers, manual pages and bash\n"
    "completion.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's Chinese texts need a CJK font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
