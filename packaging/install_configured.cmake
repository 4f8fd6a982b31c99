# Run by cmake --install and cpack: fills in the installed paths of the
# manual pages and the maintenance service for the prefix being installed
# to (/usr in the package, /usr/local or PREFIX for make install) and
# installs them. KV_* are set by the install code in CMakeLists.txt.
string(MD5 stamp "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(out "${KV_CONFIGURED}/${stamp}")
set(KV_BIN_DIR "${CMAKE_INSTALL_PREFIX}/${KV_BINDIR}")
set(KV_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${KV_DATADIR}/kelvane")
set(KV_LIBEXEC_DIR "${CMAKE_INSTALL_PREFIX}/${KV_LIBEXECDIR}/kelvane")
set(KV_UNIT_DIR "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
configure_file("${KV_DOCS}/kelvane.1" "${out}/kelvane.1" @ONLY)
configure_file("${KV_DOCS}/kvsetup.1" "${out}/kvsetup.1" @ONLY)
configure_file("${KV_PACKAGING}/kelvane-maint@.service.in" "${out}/kelvane-maint@.service" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KV_MANDIR}/man1" TYPE FILE
     FILES "${out}/kelvane.1" "${out}/kvsetup.1")
file(INSTALL DESTINATION "${KV_UNIT_DIR}" TYPE FILE
     FILES "${out}/kelvane-maint@.service" "${KV_PACKAGING}/kelvane-maint@.timer")
