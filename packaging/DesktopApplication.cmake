# The designer and the tool as an installed desktop application: the two
# programs, a menu entry, an icon in the hicolor sizes, the MIME type that
# makes a file manager open .dia files with the designer, and man pages.

file(RELATIVE_PATH VELTRIX_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(veltrix-designer veltrix PROPERTIES INSTALL_RPATH "$ORIGIN/${VELTRIX_BIN_TO_LIB}")
install(TARGETS veltrix-designer veltrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT designer)

install(FILES veltrix-designer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT designer)
install(FILES veltrix-designer-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME veltrix-designer.xml COMPONENT designer)

# The icon is the designer's own "dialogues" picture on a tile, painted at
# every size rather than scaled, so the small ones stay sharp.
set(VELTRIX_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(veltrix_application_icon ApplicationIcon.cpp)
target_link_libraries(veltrix_application_icon PRIVATE veltrix_authoring Qt6::Gui)
set(VELTRIX_ICONS)
foreach(SIZE ${VELTRIX_ICON_SIZES})
  list(APPEND VELTRIX_ICONS ${CMAKE_CURRENT_BINARY_DIR}/icons/${SIZE}x${SIZE}/apps/veltrix-designer.png)
endforeach()
add_custom_command(OUTPUT ${VELTRIX_ICONS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:veltrix_application_icon> ${CMAKE_CURRENT_BINARY_DIR}/icons ${VELTRIX_ICON_SIZES}
  DEPENDS veltrix_application_icon
  COMMENT "Painting the application icon")
install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
  COMPONENT designer)

set(VELTRIX_MAN_PAGES)
foreach(PAGE veltrix.1 veltrix-designer.1)
  veltrix_gzip_file(${PAGE} ${PAGE}.gz)
  list(APPEND VELTRIX_MAN_PAGES ${CMAKE_CURRENT_BINARY_DIR}/${PAGE}.gz)
endforeach()
install(FILES ${VELTRIX_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT designer)

add_custom_target(veltrix_desktop_files ALL DEPENDS ${VELTRIX_ICONS} ${VELTRIX_MAN_PAGES})
