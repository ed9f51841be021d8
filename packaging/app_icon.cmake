# The application icon: PNG sizes rendered from the SVG at build time, built into the program
# (its window icon) and installed, with the SVG, into the hicolor theme under the application id.
include(GNUInstallDirs)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(VANTIRO_APP_ID com.vantiro.Manager)
set(icon_svg ${PROJECT_SOURCE_DIR}/packaging/vantiro-manager.svg)
set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  set(png ${icon_dir}/vantiro-manager-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Rendering the ${size} pixel icon")
  list(APPEND icon_pngs ${png})
  install(FILES ${png}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VANTIRO_APP_ID}.png)
endforeach()
install(FILES ${icon_svg}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${VANTIRO_APP_ID}.svg)

qt_add_resources(vantiro_app app_icon PREFIX /icons BASE ${icon_dir} FILES ${icon_pngs})
