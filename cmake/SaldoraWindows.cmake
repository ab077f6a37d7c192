# The cross-built Windows programs run their tests under Wine, in a private
# Wine prefix inside the build folder (scripts/windows/wine-teste). Tests are
# listed when CTest starts, not during the build, so the build needs no Wine.
if(CMAKE_CROSSCOMPILING)
    set(SALDORA_WINEPREFIX ${CMAKE_BINARY_DIR}/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/scripts/windows/wine-teste ${SALDORA_WINEPREFIX})
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
