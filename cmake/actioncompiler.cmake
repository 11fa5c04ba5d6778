# The script dialects' scanners and parsers (SWF5 and SWF4, prefixes swf5
# and swf4) are generated into the build tree at build time; only their
# sources (.l, .y) are kept in the repository.
find_package(BISON 3.0 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

set(TULO_ACTIONCOMPILER_GEN ${CMAKE_CURRENT_BINARY_DIR}/generated/actioncompiler)
file(MAKE_DIRECTORY ${TULO_ACTIONCOMPILER_GEN})

foreach(dialect swf5 swf4)
  bison_target(${dialect}compiler
    ${CMAKE_CURRENT_SOURCE_DIR}/src/actioncompiler/${dialect}compiler.y
    ${TULO_ACTIONCOMPILER_GEN}/${dialect}compiler.tab.cpp
    DEFINES_FILE ${TULO_ACTIONCOMPILER_GEN}/${dialect}compiler.tab.hpp
    COMPILE_FLAGS "-Wall")
  flex_target(${dialect}lex
    ${CMAKE_CURRENT_SOURCE_DIR}/src/actioncompiler/lex.${dialect}.l
    ${TULO_ACTIONCOMPILER_GEN}/lex.${dialect}.cpp)
  add_flex_bison_dependency(${dialect}lex ${dialect}compiler)
  target_sources(tulo_obj PRIVATE ${BISON_${dialect}compiler_OUTPUTS} ${FLEX_${dialect}lex_OUTPUTS})
endforeach()

target_include_directories(tulo_obj PRIVATE ${TULO_ACTIONCOMPILER_GEN})
# The scanners' tests read token codes from the generated parser headers.
include_directories(${TULO_ACTIONCOMPILER_GEN})
