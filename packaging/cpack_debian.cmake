# The Debian package: kandrel_<version>_<arch>.deb, dependencies computed from the binaries.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kandrel")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Quorvelin")
set(CPACK_PACKAGE_CONTACT "Quorvelin <kandrel@quorvelin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "find network video servers and give them their network settings")
# Lines of at most 79 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "Kandrel finds the network video servers on the local network with one UDP
discovery broadcast on port 1532 and lists every device that answers (MAC
address, IP address, DHCP name, netmask, gateway, firmware version, date and
time). It gives a device a new IP address, netmask and gateway by its MAC
address and password, opens its web page, and moves firmware and
configuration files over TCP port 1532.

The package holds the window (kandrel), the same functions for scripts
(kandrel-cli) and a device simulator for tests and demonstrations
(kandrel-devsim).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KANDREL_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
