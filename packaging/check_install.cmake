# Installs the build into a temporary prefix and checks what lands there: both programs, the
# desktop entry and metainfo (each validated by its standard tool) and the icon.
# -DBUILD_DIR=<build tree> -DAPP_ID=<id> -DDESKTOP_FILE_VALIDATE=<tool> -DAPPSTREAMCLI=<tool>
set(prefix ${BUILD_DIR}/test-install)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(desktop ${prefix}/share/applications/${APP_ID}.desktop)
set(metainfo ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
foreach(file bin/termello bin/termello-db share/applications/${APP_ID}.desktop
             share/icons/hicolor/scalable/apps/${APP_ID}.svg share/metainfo/${APP_ID}.metainfo.xml)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
foreach(program termello termello-db)
  execute_process(COMMAND test -x ${prefix}/bin/${program} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "not executable: bin/${program}")
  endif()
endforeach()

file(STRINGS ${desktop} exec_line REGEX "^Exec=")
file(STRINGS ${desktop} icon_line REGEX "^Icon=")
if(NOT exec_line STREQUAL "Exec=termello" OR NOT icon_line STREQUAL "Icon=${APP_ID}")
  message(FATAL_ERROR "desktop entry starts '${exec_line}' with '${icon_line}'")
endif()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${rc}\n${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${metainfo} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "\n[EWIP]: ")
  message(FATAL_ERROR "appstreamcli validate: ${rc}\n${out}")
endif()
file(REMOVE_RECURSE ${prefix})
