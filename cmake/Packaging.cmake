# Installing on the desktop (`cmake --install`) and the Debian package (`cpack -G DEB`).
include(GNUInstallDirs)

set(AMBRELIX_APP_ID io.ambrelix.spectrum)
set(linux_dir ${PROJECT_SOURCE_DIR}/packaging/linux)

# Only system libraries are linked dynamically, so the binary needs no run path, built or installed.
set_target_properties(ambrelix PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "")
install(TARGETS ambrelix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${linux_dir}/${AMBRELIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/assets/images/logoClass.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${AMBRELIX_APP_ID}.svg)
# The release entry carries the project's version; its date is the one written in the template.
configure_file(${linux_dir}/${AMBRELIX_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${AMBRELIX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${AMBRELIX_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME ambrelix)
set(CPACK_PACKAGE_VENDOR "Ambrelix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Touch client for a cable-modem spectrum-analysis server")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ambrelix developers <dev@ambrelix.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_PACKAGE_DESCRIPTION
    "Signs in to the analysis server, monitors one or two cable modems and draws\ntheir RF spectra live: live, minimum and maximum hold, markers, scales.")
# Shared libraries are found by the scan. The QML modules the screens import, the platform and image
# plugins are loaded at run time, so the scan cannot see them: they are listed here (Qt.labs.folderlistmodel
# for the file dialog where the desktop has no native one).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins, libqt6svg6")
# The remembered password needs a Secret Service; without one the app still runs and asks each time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | keepassxc")
set(CPACK_GENERATOR DEB)
include(CPack)
