# Installs the build into PREFIX and starts the installed player from / with no display:
# it must get past finding its application folder and stop at the display, in one line.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(f bin/shici share/shici/app/start.screen share/shici/app/main.screen
        share/shici/app/Menu/lession16/huodong2.screen share/applications/shici.desktop
        share/icons/hicolor/scalable/apps/shici.svg bin/shici-pack
        share/shici/content/README.md share/shici/content/lessons/16/lesson.toml)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
                        XDG_RUNTIME_DIR=${PREFIX} ${PREFIX}/bin/shici
                WORKING_DIRECTORY /
                ERROR_VARIABLE err OUTPUT_VARIABLE out RESULT_VARIABLE rc)
file(REMOVE_RECURSE ${PREFIX})
if(NOT err MATCHES "^shici: no display")
  message(FATAL_ERROR "the installed player did not get to the display: ${err}${out}")
endif()
