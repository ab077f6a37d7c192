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
