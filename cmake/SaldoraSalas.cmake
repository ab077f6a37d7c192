# Rooms: each library of src/ is one folder (its room), and it exposes only
# the headers of that folder, under the room's path from src/, so that an
# include names the room ("banco/contas/contas.hpp") and reaches only the
# rooms a target links. The headers are linked one by one into a folder of
# the build of the room's own; a room's subfolders are rooms of their own.

set(SALDORA_SALAS_DIR ${PROJECT_BINARY_DIR}/salas)

# saldora_sala(ALVO): makes the current source folder the room of the library
# ALVO and gives ALVO (PUBLIC, or INTERFACE for a library of headers only)
# the include folder that holds this room's headers.
function(saldora_sala alvo)
    file(RELATIVE_PATH sala ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(pasta ${SALDORA_SALAS_DIR}/${alvo})
    file(REMOVE_RECURSE ${pasta})
    file(MAKE_DIRECTORY ${pasta}/${sala})
    # A header added or removed configures the build again.
    file(GLOB cabecalhos CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.hpp)
    foreach(cabecalho IN LISTS cabecalhos)
        get_filename_component(nome ${cabecalho} NAME)
        file(CREATE_LINK ${cabecalho} ${pasta}/${sala}/${nome} SYMBOLIC)
    endforeach()
    get_target_property(tipo ${alvo} TYPE)
    if(tipo STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${alvo} INTERFACE ${pasta})
    else()
        target_include_directories(${alvo} PUBLIC ${pasta})
    endif()
    set_property(TARGET ${alvo} PROPERTY SALDORA_SALA ${sala})
endfunction()

# saldora_mapa_salas(ARQUIVO): writes, for the direction check of the suite,
# every target of the project with its kind, its room, its folder, its
# sources and the libraries it links (directly, and as its users see them),
# one "target<TAB>field<TAB>values" line per field.
function(saldora_mapa_salas arquivo)
    set(linhas "")
    set(pastas ${PROJECT_SOURCE_DIR})
    while(pastas)
        list(POP_FRONT pastas pasta)
        get_property(subpastas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
        list(APPEND pastas ${subpastas})
        get_property(alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(alvo IN LISTS alvos)
            foreach(campo TYPE SOURCE_DIR SALDORA_SALA SOURCES LINK_LIBRARIES
                          INTERFACE_LINK_LIBRARIES INTERFACE_INCLUDE_DIRECTORIES)
                get_target_property(valor ${alvo} ${campo})
                if(NOT valor)
                    set(valor "")
                endif()
                string(REPLACE "\n" " " valor "${valor}")
                string(APPEND linhas "${alvo}\t${campo}\t${valor}\n")
            endforeach()
        endforeach()
    endwhile()
    file(WRITE ${arquivo}.novo "${linhas}")
    file(COPY_FILE ${arquivo}.novo ${arquivo} ONLY_IF_DIFFERENT)
    file(REMOVE ${arquivo}.novo)
endfunction()
