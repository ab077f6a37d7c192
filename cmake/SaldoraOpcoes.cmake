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
