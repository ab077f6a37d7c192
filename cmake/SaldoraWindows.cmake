# The cross-built Windows programs run their tests under Wine, in a private
# Wine prefix inside the build folder (scripts/windows/wine-teste, called by a
# one-line script of the build folder, as CTest takes a single program as the
# emulator, with the Windows prefix named, as the tests get a HOME of their
# own). Tests are listed when CTest starts, so the build needs no Wine.
if(CMAKE_CROSSCOMPILING)
    set(SALDORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-teste CONTENT
        "#!/bin/sh\nSALDORA_WINDOWS_PREFIXO='${SALDORA_WINDOWS_PREFIXO}' exec '${PROJECT_SOURCE_DIR}/scripts/windows/wine-teste' '${SALDORA_WINEPREFIX}' \"$@\"\n"
        @ONLY)
    file(CHMOD ${CMAKE_BINARY_DIR}/wine-teste
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-teste)
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

# The OCR's language data beside the programs of the build tree, in the
# "tessdata" folder where the installed programs have it.
file(COPY ${SALDORA_WINDOWS_PREFIXO}/share/tessdata DESTINATION ${PROJECT_BINARY_DIR}/bin)
