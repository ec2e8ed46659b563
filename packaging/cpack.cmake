# Packages of what the install rules install: a .deb for Debian and its
# derivatives, and a .tar.gz. `cpack` in the build directory makes both.
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "The tarvo maintainers")
set(CPACK_PACKAGE_CONTACT "The tarvo maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "translate CAD drawings, scenes and shade files to and from text")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (libc, libstdc++, libgcc) as dpkg-shlibdeps
# finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libtarvo: a shlibs file for the packages built on it, and ldconfig run
# after the package is installed or removed.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# CPack puts the summary in front of this as its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Command-line tools for the binary files of a CAD drafting system, release
5.4 of its file formats: 2D drawings (.2d), 3D scenes (.3d) and shade files
(.shd). tarvo translates each kind to and from a readable interchange text
(.twg), and shade files straight to drawings; plotspool sends a plot file to
a plotter on a serial or parallel port; upgrade rewrites drawings of the
earlier layout (version 50) in place; textdump shows text files with their
control bytes made visible.")

include(CPack)
