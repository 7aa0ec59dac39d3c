# Debian packages, one per install component (build-packages.sh makes them):
#   libveltrixX.Y     runtime      the engine's shared libraries
#   libveltrix-dev    development  headers, CMake package, veltrix.pc
#   veltrix-designer  designer     the designer and the tool
# The libraries have a package of their own so that the designer and a host's
# build can both depend on them without one pulling in the other.

set(VELTRIX_DEB_RUNTIME libveltrix${VELTRIX_SOVERSION})
set(VELTRIX_DEB_DEVELOPMENT libveltrix-dev)
set(VELTRIX_DEB_DESIGNER veltrix-designer)

set(CPACK_COMPONENTS_ALL)
if(TARGET veltrix_core)
  list(APPEND CPACK_COMPONENTS_ALL runtime development)
endif()
if(TARGET veltrix-designer AND TARGET veltrix)
  list(APPEND CPACK_COMPONENTS_ALL designer)
endif()

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veltrix maintainers <maintainers@users.noreply.c-seed-5c0a3372.example>"
    CACHE STRING "The Maintainer field of the Debian packages")

# Every package carries its copyright file and changelog in its doc folder.
configure_file(copyright ${CMAKE_CURRENT_BINARY_DIR}/copyright COPYONLY)
veltrix_gzip_file(changelog changelog.gz)
add_custom_target(veltrix_package_docs ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
foreach(COMPONENT ${CPACK_COMPONENTS_ALL})
  string(TOUPPER ${COMPONENT} UPPER)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${VELTRIX_DEB_${UPPER}} COMPONENT ${COMPONENT})
endforeach()

set(CPACK_PACKAGE_NAME veltrix)
set(CPACK_PACKAGE_VENDOR "Veltrix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE veltrix)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Installed binaries carry no debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps runs in each component's staging folder; the designer finds
# the engine's libraries in the runtime component's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../runtime/usr/${CMAKE_INSTALL_LIBDIR})

set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_DESIGNER_DEPENDS runtime)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${VELTRIX_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Only the runtime package holds shared objects, so only it gets a shlibs
# file; the dynamic linker's cache is refreshed by dpkg's trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Veltrix dialogue engine - shared libraries
The dialogue model, its .dia files and the playback engine that host
applications (games, interactive fiction players, tools) embed to play
branching, multilingual dialogues made with the Veltrix Dialogue Designer.

This package holds the shared libraries: core, xml and dialogue.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${VELTRIX_DEB_DEVELOPMENT})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "qt6-base-dev (>= ${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Veltrix dialogue engine - development files
The dialogue model, its .dia files and the playback engine that host
applications (games, interactive fiction players, tools) embed to play
branching, multilingual dialogues made with the Veltrix Dialogue Designer.

This package holds the headers, the CMake package (find_package(Veltrix))
and the pkg-config file (veltrix).")

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME ${VELTRIX_DEB_DESIGNER})
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DESIGNER_DESCRIPTION "authoring tool for branching, multilingual dialogues
Authors draw dialogues as flowcharts, edit texts per language and typed
parameters, save and open .dia files and test-run any dialogue with the
playback engine that host applications embed.

The package also holds veltrix, the headless tool that checks, plays and
resaves dialogue files for build pipelines.")

include(CPack)
