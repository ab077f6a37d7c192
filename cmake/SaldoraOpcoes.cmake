# The INTERFACE target that every Saldora target links: language standard,
# warnings (errors under SALDORA_WERROR) and the optional sanitizers.
add_library(saldora_opcoes INTERFACE)
target_compile_features(saldora_opcoes INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(saldora_opcoes INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)

if(SALDORA_WERROR)
    target_compile_options(saldora_opcoes INTERFACE -Werror)
endif()

if(SALDORA_SANITIZE)
    target_compile_options(saldora_opcoes INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(saldora_opcoes INTERFACE -fsanitize=address,undefined)
endif()

if(SALDORA_FUZZ)
    # Instrument the libraries for libFuzzer; the fuzz targets add the driver.
    target_compile_options(saldora_opcoes INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(saldora_opcoes INTERFACE -fsanitize=address,undefined)
endif()

# The one way platform files are picked: for each part named, x_windows.cpp
# on Windows; elsewhere x_linux.cpp where the part needs Linux itself
# (/proc/self/fd, pipe2, sched_getaffinity), else x_posix.cpp.
function(saldora_fontes_plataforma alvo)
    foreach(parte ${ARGN})
        if(WIN32)
            set(arquivo ${parte}_windows.cpp)
        elseif(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${parte}_linux.cpp)
            set(arquivo ${parte}_linux.cpp)
        else()
            set(arquivo ${parte}_posix.cpp)
        endif()
        target_sources(${alvo} PRIVATE ${arquivo})
    endforeach()
endfunction()

if(WIN32)
    # Every executable embeds the UTF-8 code-page manifest, so that the
    # libraries' narrow file functions take UTF-8 paths as on Linux.
    enable_language(RC)
    set(SALDORA_MANIFESTO ${PROJECT_SOURCE_DIR}/src/common/windows/saldora.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/src/common/windows/manifesto.rc.in
        ${PROJECT_BINARY_DIR}/saldora_manifesto.rc @ONLY)
    target_sources(saldora_opcoes INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_BINARY_DIR}/saldora_manifesto.rc>")
endif()

# Release builds get the hardening a distribution gives its packages: stack
# protector, fortified libc calls, stack clash protection, full RELRO with
# immediate binding, position-independent executables. Only on Linux with GCC
# or Clang; the sanitizer and fuzz builds keep their own instrumentation
# (fortified calls hide accesses from AddressSanitizer).
set(SALDORA_ENDURECIDO OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT SALDORA_SANITIZE AND NOT SALDORA_FUZZ)
    set(SALDORA_ENDURECIDO ON)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    set(saldora_release $<CONFIG:Release,RelWithDebInfo>)
    target_compile_options(saldora_opcoes INTERFACE
        $<${saldora_release}:-fstack-protector-strong;-fstack-clash-protection;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>)
    target_link_options(saldora_opcoes INTERFACE $<${saldora_release}:LINKER:-z,relro,-z,now>)
endif()
