# The SWF5 script dialect's scanner and parser are generated into the build
# tree at build time; only their sources (.l, .y) are kept in the repository.
find_package(BISON 3.0 REQUIRED)
find_package(FLEX 2.6 REQUIRED)

set(TULO_ACTIONCOMPILER_GEN ${CMAKE_BINARY_DIR}/generated/actioncompiler)
file(MAKE_DIRECTORY ${TULO_ACTIONCOMPILER_GEN})

bison_target(swf5compiler
  ${CMAKE_SOURCE_DIR}/src/actioncompiler/swf5compiler.y
  ${TULO_ACTIONCOMPILER_GEN}/swf5compiler.tab.cpp
  DEFINES_FILE ${TULO_ACTIONCOMPILER_GEN}/swf5compiler.tab.hpp
  COMPILE_FLAGS "-Wall")
flex_target(swf5lex
  ${CMAKE_SOURCE_DIR}/src/actioncompiler/lex.swf5.l
  ${TULO_ACTIONCOMPILER_GEN}/lex.swf5.cpp)
add_flex_bison_dependency(swf5lex swf5compiler)

target_sources(tulo_obj PRIVATE ${BISON_swf5compiler_OUTPUTS} ${FLEX_swf5lex_OUTPUTS})
target_include_directories(tulo_obj PRIVATE ${TULO_ACTIONCOMPILER_GEN})
# The scanner's tests read token codes from the generated parser header.
include_directories(${TULO_ACTIONCOMPILER_GEN})
