# The Debian package of the product (scripts/package builds one; `cpack --config
# BUILD/CPackConfig.cmake` packs any build): the component "fwupdater" installed under /usr and
# stripped, with the package's change log, the dependencies dpkg-shlibdeps finds in the binaries,
# and maintainer scripts that hand the udev rule to a running udev and load sg.

set(ZORDC_PACKAGE_MAINTAINER "ZorDC Firmware Updater developers <fwupdater@zordc.invalid>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zordc-fwupdater)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZORDC_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "update the firmware of a camera body, its lens and its flash")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
ZorDC Firmware Updater finds a supported camera attached over USB and reads
the firmware versions and menu languages of the camera body, the lens mounted
on it and its flash. It asks the maker's update server which firmware and
which additional menu languages exist for each of them, shows the licence,
downloads the data, hands it to the camera and has the camera install it.

A udev rule gives the user at the seat access to supported cameras and the
SCSI generic driver is loaded at boot, so nothing runs as root.]])
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The product alone, and the change log that only the package carries. The destination folders
# are those of a /usr install whatever prefix the build was configured for; DESTDIR keeps a folder
# given as an absolute path (the udev rule's) inside the package.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};fwupdater;/" "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

# Libraries come from the binaries; what the programs need beyond them is named here: a font for
# the text (the text layer prefers DejaVu Sans or Liberation Sans), and, recommended, the session
# bus the helper is reached on, the Japanese glyphs and the opener of web pages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "default-dbus-session-bus | dbus-session-bus, fonts-liberation, fonts-ipafont-gothic, xdg-utils")

set(deb_dir ${CMAKE_BINARY_DIR}/deb)
# The cameras already plugged in are found by their vendor, as sysfs writes it.
zordc_camera_usb_ids(usb_ids)
list(GET usb_ids 0 first_id)
string(REGEX REPLACE ":.*" "" ZORDC_USB_VENDOR "${first_id}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/postinst.in ${deb_dir}/postinst @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/postrm ${deb_dir}/postrm COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${deb_dir}/postinst ${deb_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The change log: one entry for this version, dated by its release, compressed as Debian wants it
# (the most compression, no time stamp). A package without a revision is a native one, whose log is
# changelog.gz.
set(CPACK_DEBIAN_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
execute_process(COMMAND date -u -R -d ${ZORDC_RELEASE_DATE}
  OUTPUT_VARIABLE ZORDC_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/changelog.in ${deb_dir}/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${deb_dir}/changelog OUTPUT_FILE ${deb_dir}/changelog.gz
  COMMAND_ERROR_IS_FATAL ANY)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${deb_dir}/changelog.gz DESTINATION ${doc_dir} COMPONENT deb EXCLUDE_FROM_ALL)
# The licence of our code goes with every install of the product.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright)

include(CPack)
