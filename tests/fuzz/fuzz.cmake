# Fuzz targets: every tests/fuzz/*_fuzz.cpp defines LLVMFuzzerTestOneInput.
#
# With TULO_FUZZ each becomes a libFuzzer program of the same name, and a
# ctest entry fuzz_smoke.<name> runs it for a few seconds (label fuzz).
# Otherwise, when the tests are built, each is linked with replay_main.cpp
# into fuzz_replay_<name>, and the entry fuzz.<name> feeds it the inputs
# kept in tests/fuzz/regressions/<name>/ under whatever compiler and
# sanitizers the build uses.  fuzz_seeds (normal builds) writes the seed
# corpora; scripts/fuzz.sh runs the targets for longer.
file(GLOB TULO_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
# The support files, with the tests' font file builder (plain C++, no gtest).
file(GLOB TULO_FUZZ_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/support/*.cpp)
list(APPEND TULO_FUZZ_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/fontfixtures.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/testutil.cpp)
set(TULO_FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz)

# The targets read movies back with tulo-dump's reader, which the tools build.
if((TULO_FUZZ OR TULO_BUILD_TESTS) AND TARGET tulo_dump_reader)
  add_library(tulo_fuzz_support STATIC ${TULO_FUZZ_SUPPORT})
  target_include_directories(tulo_fuzz_support PUBLIC ${TULO_FUZZ_DIR}/support
                             ${CMAKE_CURRENT_SOURCE_DIR}/tests/support
                             ${CMAKE_CURRENT_SOURCE_DIR}/tools/tulo-dump ${CMAKE_CURRENT_SOURCE_DIR}/src)
  # tulo-dump's reader is linked into each program itself, not through this
  # archive: its decoders register themselves at start-up, and a linker
  # leaves out the archive members that nothing names.
  target_link_libraries(tulo_fuzz_support PUBLIC tulo_static ZLIB::ZLIB)
  target_compile_definitions(tulo_fuzz_support PRIVATE
    TULO_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}" TULO_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()

if(TULO_FUZZ AND TARGET tulo_dump_reader)
  enable_testing()
  set(TULO_FUZZ_SMOKE_SECONDS 5 CACHE STRING "Seconds each fuzz_smoke entry runs its target")
  foreach(src ${TULO_FUZZ_TARGETS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE tulo_fuzz_support tulo_dump_reader)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME fuzz_smoke.${name}
             COMMAND bash ${TULO_FUZZ_DIR}/smoke.sh $<TARGET_FILE:${name}> ${name}
                     ${TULO_FUZZ_SMOKE_SECONDS} ${TULO_FUZZ_DIR}/regressions/${name}
                     ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(fuzz_smoke.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
elseif(TULO_BUILD_TESTS AND TARGET tulo_dump_reader)
  add_executable(fuzz_seeds ${TULO_FUZZ_DIR}/fuzz_seeds.cpp)
  target_link_libraries(fuzz_seeds PRIVATE tulo_test_support PNG::PNG)
  foreach(src ${TULO_FUZZ_TARGETS})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_replay_${name} ${src} ${TULO_FUZZ_DIR}/replay_main.cpp)
    target_link_libraries(fuzz_replay_${name} PRIVATE tulo_fuzz_support tulo_dump_reader)
    add_test(NAME fuzz.${name}
             COMMAND fuzz_replay_${name} ${TULO_FUZZ_DIR}/regressions/${name})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS unit)
  endforeach()
endif()
