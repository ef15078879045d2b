# The Debian package (scripts/package): cpack -G DEB in the build tree. Its dependencies are the shared
# libraries the installed programs link, as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_PACKAGE_CONTACT "Tavrel developers <tavrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serial-port terminal for embedded development")
set(CPACK_PACKAGE_DESCRIPTION
  "Tavrel shows every byte a serial port receives as time-stamped text or hex, sends text or hex by hand, \
on a timer or from a list, captures to a file, plots received numbers, and drives and shows the control \
lines. tavrel-vdev, a virtual serial device on a pseudo-terminal, comes with it.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
# The CJK glyphs the receive area draws Chinese with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
