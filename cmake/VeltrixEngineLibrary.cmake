# The headless layers (core, xml, dialogue) are the engine that host
# applications embed: shared libraries with a versioned name, installed with
# their headers, exported as Veltrix::Core, Veltrix::Xml and Veltrix::Dialogue.
include(GNUInstallDirs)

# Before 1.0 every minor version may change the binary interface, so the
# shared object's name carries major and minor.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(VELTRIX_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
else()
  set(VELTRIX_SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

# Headers go under one prefix, keeping their layer folder, so "core/Value.h"
# and "dialogue/Dialogue.h" include each other from an installation as they do
# in the sources.
set(VELTRIX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/veltrix)
set(VELTRIX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Veltrix)

# Turns the library TARGET, defined in its layer's folder, into the installed
# component COMPONENT of the Veltrix package: every header of the folder is
# public, the build tree finds it through its RPATH, an installation through
# $ORIGIN, wherever the prefix is.
function(veltrix_engine_library TARGET COMPONENT)
  file(GLOB HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(${TARGET} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/src FILES ${HEADERS})
  set_target_properties(${TARGET} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${VELTRIX_SOVERSION}
    EXPORT_NAME ${COMPONENT}
    INSTALL_RPATH "$ORIGIN")
  # Lets the compiler inline and call directly inside the library, as it did
  # when the library was static; nobody interposes these symbols.
  target_compile_options(${TARGET} PRIVATE -fno-semantic-interposition)
  add_library(Veltrix::${COMPONENT} ALIAS ${TARGET})
  install(TARGETS ${TARGET} EXPORT VeltrixTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    FILE_SET HEADERS DESTINATION ${VELTRIX_INSTALL_INCLUDEDIR} COMPONENT development
    # Hosts on a CMake older than file sets (3.23) find the headers through this.
    INCLUDES DESTINATION ${VELTRIX_INSTALL_INCLUDEDIR})
endfunction()
