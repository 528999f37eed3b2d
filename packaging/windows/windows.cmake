# The Windows build's own parts: the player as a windowed program with its icon, version and
# manifest, the robot as a console program with the same version.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(icon ${CMAKE_BINARY_DIR}/shici.ico)
set(sizes 16 24 32 48 64 128 256)
set(pngs)
foreach(size ${sizes})
  list(APPEND pngs ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()
set(renders)
foreach(size ${sizes})
  list(APPEND renders COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${CMAKE_BINARY_DIR}/icon-${size}.png
       ${CMAKE_SOURCE_DIR}/packaging/shici.svg)
endforeach()
add_custom_command(
  OUTPUT ${icon} ${renders} COMMAND ${ICOTOOL} -c -o ${icon} ${pngs}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/shici.svg
  COMMENT "Making the icon"
  VERBATIM)

set(SHICI_ICON ${icon})
set(SHICI_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/shici.manifest)
set(SHICI_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(SHICI_VERSION_QUAD "${PROJECT_VERSION}.0")
configure_file(${CMAKE_CURRENT_LIST_DIR}/shici.manifest ${CMAKE_BINARY_DIR}/shici.manifest @ONLY)
set(SHICI_MANIFEST ${CMAKE_BINARY_DIR}/shici.manifest)
foreach(exe shici shici-robot)
  set(SHICI_EXE ${exe})
  if(exe STREQUAL "shici")
    set(SHICI_DESCRIPTION "古诗词诵读 courseware player")
  else()
    set(SHICI_DESCRIPTION "shici's headless test driver")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/shici.rc.in ${CMAKE_BINARY_DIR}/${exe}.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${exe}.rc PROPERTIES OBJECT_DEPENDS ${icon})
  target_sources(${exe} PRIVATE ${CMAKE_BINARY_DIR}/${exe}.rc)
endforeach()

# The player opens no console window of its own.
set_target_properties(shici PROPERTIES WIN32_EXECUTABLE ON)
# CommandLineToArgvW.
target_link_libraries(shici_runtime PUBLIC shell32)
# The player's main() is its own (SDL_MAIN_HANDLED): SDL2main's WinMain and the flag that
# renames main() to SDL_main stay out.
get_target_property(sdl_libs PkgConfig::SDL2 INTERFACE_LINK_LIBRARIES)
list(FILTER sdl_libs EXCLUDE REGEX "SDL2main")
get_target_property(sdl_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
list(FILTER sdl_options EXCLUDE REGEX "main=SDL_main")
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl_libs}"
                                                  INTERFACE_COMPILE_OPTIONS "${sdl_options}")
