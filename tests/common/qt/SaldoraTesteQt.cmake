# saldora_teste_qt(NOME FONTES... [BIBLIOTECAS ...] [PG]): a Qt Test
# executable run by CTest on the offscreen platform, with a fixed
# 1366x768 screen at 96 DPI and no fake window frames, and resolution
# scaling off as in the program, and Qt's translation complement beside it.
# PG makes it use the test PostgreSQL server.
set(SALDORA_TELA_OFFSCREEN ${PROJECT_SOURCE_DIR}/tests/support/tela_offscreen.json)

function(saldora_teste_qt nome)
    cmake_parse_arguments(ARG "PG" "" "BIBLIOTECAS" ${ARGN})
    add_executable(${nome} ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${nome} PROPERTIES AUTOMOC ON)
    target_include_directories(${nome} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${nome} PRIVATE ${ARG_BIBLIOTECAS} Qt6::Test Qt6::Widgets)
    saldora_traducao_ao_lado(${nome})
    add_test(NAME ${nome} COMMAND ${nome})
    set_tests_properties(${nome} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${SALDORA_TELA_OFFSCREEN};QT_ENABLE_HIGHDPI_SCALING=0;QT_FONT_DPI=96;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-${nome}"
        TIMEOUT 300)
    if(ARG_PG)
        target_link_libraries(${nome} PRIVATE saldora_teste_banco)
        set_tests_properties(${nome} PROPERTIES FIXTURES_REQUIRED ${SALDORA_PG_FIXTURE})
    endif()
endfunction()
