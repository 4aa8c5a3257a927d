# The Windows program's resources, compiled by the resource compiler into rukanote.exe:
# the diary's icon at 16 to 256 pixels (made from the desktop icon's pictures with
# icoutils' icotool: the small sizes as bitmaps, 256 as PNG, as Windows' own icons are),
# the version information and the manifest.
enable_language(RC)
find_program(RUKANOTE_ICOTOOL icotool REQUIRED)
set(icon_pngs)
foreach(size 16 24 32 48 64 128)
  list(APPEND icon_pngs ${CMAKE_SOURCE_DIR}/desktop/icons/hicolor/${size}x${size}/apps/jp.rukanote.RukaNote.png)
endforeach()
set(icon_large ${CMAKE_SOURCE_DIR}/desktop/icons/hicolor/256x256/apps/jp.rukanote.RukaNote.png)
set(RUKANOTE_ICO ${CMAKE_BINARY_DIR}/rukanote.ico)
add_custom_command(OUTPUT ${RUKANOTE_ICO}
  COMMAND ${RUKANOTE_ICOTOOL} -c -o ${RUKANOTE_ICO} ${icon_pngs} -r ${icon_large}
  DEPENDS ${icon_pngs} ${icon_large}
  COMMENT "The program's icon")

# Windows' versions have four numbers.
set(RUKANOTE_FILE_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(RUKANOTE_FILE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
set(RUKANOTE_PUBLISHER "The RukaNote developers")
set(RUKANOTE_COPYRIGHT "Copyright 2026 The RukaNote developers (MIT)")
set(RUKANOTE_MANIFEST ${CMAKE_BINARY_DIR}/rukanote.exe.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rukanote.manifest.in ${RUKANOTE_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rukanote.rc.in ${CMAKE_BINARY_DIR}/rukanote.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/rukanote.rc PROPERTIES
  OBJECT_DEPENDS "${RUKANOTE_ICO};${RUKANOTE_MANIFEST}")
target_sources(rukanote PRIVATE ${CMAKE_BINARY_DIR}/rukanote.rc)
