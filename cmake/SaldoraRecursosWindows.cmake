# Windows resources: the program icon and the version information that
# Explorer shows, one .rc made for each executable. Included by the folders
# whose executables call saldora_recursos_windows().
include_guard(GLOBAL)
enable_language(RC)

# saldora_recursos_windows(TARGET DESCRIPTION): adds the icon and a VERSIONINFO
# with DESCRIPTION as the file description to the executable TARGET.
function(saldora_recursos_windows alvo descricao)
    set(SALDORA_RC_NOME ${alvo})
    set(SALDORA_RC_ARQUIVO ${alvo}.exe)
    set(SALDORA_RC_DESCRICAO ${descricao})
    set(SALDORA_RC_ICONE ${PROJECT_SOURCE_DIR}/src/startup/recursos/saldora.ico)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${alvo}_versao.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/versao.rc.in ${rc} @ONLY)
    target_sources(${alvo} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${SALDORA_RC_ICONE})
endfunction()
