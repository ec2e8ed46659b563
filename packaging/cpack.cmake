# The Debian package set, one .deb per install component, and a .tar.gz of
# everything installed. `cpack` in the build directory makes them;
# packaging/debs makes the .debs as Debian builds its packages (installed
# under /usr, with the hardening flags of dpkg-buildflags).
#
#   tarvo           programs      the programs, their man pages, the desktop files
#   libtarvo1       library       the shared library
#   libtarvo-dev    development   its header, CMake package, pkg-config file, the .so link
#   python3-tarvo   python        the Python module, when the build installs it
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR "The tarvo maintainers")
set(CPACK_PACKAGE_CONTACT "${TARVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_MAINTAINER}")
# Each package's description below begins with its own synopsis line: no
# summary of the project's (its DESCRIPTION) goes before it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# The files are stripped, .comment and .note sections too, by
# packaging/strip.cmake once they are staged.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/strip.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/packaging/cpackproject.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs library development)
# python3-tarvo exactly when the build installs the Python module.
get_cmake_property(installed COMPONENTS)
if(python IN_LIST installed)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
# Each package's copyright and changelog (made in packaging/).
set(library_package libtarvo${PROJECT_VERSION_MAJOR})
set(packages tarvo ${library_package} libtarvo-dev python3-tarvo)
foreach(component package IN ZIP_LISTS CPACK_COMPONENTS_ALL packages)
  if(component)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/debian/copyright ${CMAKE_BINARY_DIR}/packaging/debian/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endif()
endforeach()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME tarvo)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION graphics)
# Its programs link libc and the C++ runtime alone (the translations are
# built in), as dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
# The thumbnailer draws its pictures through rsvg-convert.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS librsvg2-bin)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "translate CAD drawings, scenes and shade files to and from text
Command-line tools for the binary files of a CAD drafting system, release
5.4 of its file formats: 2D drawings (.2d), 3D scenes (.3d) and shade files
(.shd). tarvo translates each kind to and from a readable interchange text
(.twg), and shade files straight to drawings; tarvosvg draws drawings and
shade files as SVG pictures; plotspool sends a plot file to a plotter on a
serial or parallel port; upgrade rewrites drawings of the earlier layout
(version 50) in place; textdump shows text files with their control bytes
made visible.
.
The package also gives the four kinds of file their types on the desktop,
thumbnails of drawings and shade files, a magic file for file(1) and bash
completion.")

# libtarvo1: cpack's own shlibs and dependencies would also add maintainer
# scripts that call ldconfig; the package has a shlibs file and a trigger of
# ldconfig instead, and its dependencies come from dpkg-shlibdeps in
# cpackproject.cmake.
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/shlibs.in ${CMAKE_BINARY_DIR}/packaging/debian/shlibs @ONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/packaging/debian/shlibs ${CMAKE_SOURCE_DIR}/packaging/debian/triggers)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "translations of CAD drawings, scenes and shade files (shared library)
libtarvo holds the seven translations of the tarvo program behind one small
C++ interface: the binary 2D drawings, 3D scenes and shade files of release
5.4 of a CAD drafting system's file formats to and from their interchange
text, and shade files to drawings, of files on disk or of bytes in memory.
.
This package holds the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtarvo-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${library_package} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "translations of CAD drawings, scenes and shade files (development files)
libtarvo holds the seven translations of the tarvo program behind one small
C++ interface: the binary 2D drawings, 3D scenes and shade files of release
5.4 of a CAD drafting system's file formats to and from their interchange
text, and shade files to drawings, of files on disk or of bytes in memory.
.
This package holds the header <tarvo/tarvo.h>, the CMake package
(find_package(tarvo)) and the pkg-config file of the library.")

if(python IN_LIST CPACK_COMPONENTS_ALL)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-tarvo)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # The module's other dependencies (libc, the C++ runtime) as
  # dpkg-shlibdeps finds them; it finds libtarvo in the build tree
  # (cpackproject.cmake), and libtarvo1 is named here.
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${library_package} (= ${PROJECT_VERSION}), python3")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "translations of CAD drawings, scenes and shade files (Python 3 module)
libtarvo holds the seven translations of the tarvo program behind one small
interface: the binary 2D drawings, 3D scenes and shade files of release 5.4
of a CAD drafting system's file formats to and from their interchange text,
and shade files to drawings, of files on disk or of bytes in memory.
.
This package holds the library's module for Python 3.")
endif()

# The dependencies of libtarvo1 are found at packaging time, when the
# library is built.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/packaging/cpackproject.cmake CONTENT
"# Made by cpack.cmake: read by cpack before it makes the packages.
if(CPACK_GENERATOR STREQUAL \"DEB\")
  # The packages install under /usr, and the files that name a path (the
  # thumbnailer's) name the build's prefix: the two must be the same.
  if(NOT \"${CMAKE_INSTALL_PREFIX}\" STREQUAL \"/usr\")
    message(FATAL_ERROR \"Debian packages need a build configured with -DCMAKE_INSTALL_PREFIX=/usr, \"
                        \"as packaging/debs makes it; this one installs under ${CMAKE_INSTALL_PREFIX}\")
  endif()
  set(scratch \"\${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps\")
  file(MAKE_DIRECTORY \"\${scratch}/debian\")
  file(WRITE \"\${scratch}/debian/control\" \"\")
  execute_process(COMMAND dpkg-shlibdeps -O \"$<TARGET_FILE:libtarvo>\"
    WORKING_DIRECTORY \"\${scratch}\" OUTPUT_VARIABLE found ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT found MATCHES \"shlibs:Depends=([^\\n]*)\")
    message(FATAL_ERROR \"dpkg-shlibdeps found no dependencies of libtarvo (Debian: apt-get install dpkg-dev)\")
  endif()
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS \"\${CMAKE_MATCH_1}\")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS \"$<TARGET_FILE_DIR:libtarvo>\")
endif()
")

include(CPack)
