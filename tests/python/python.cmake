# The Python package's tests (tests/python, unittest): python_c_movies
# writes movies of the player tests through the C interface, test_movies.py
# builds them through the package and compares the files; player_test.py
# plays a movie the package built.  Both run with the shared library of
# this build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

add_executable(python_c_movies ${CMAKE_CURRENT_SOURCE_DIR}/tests/python/c_movies.cpp)
target_link_libraries(python_c_movies PRIVATE tulo_test_support)
if(TARGET tulo-font)
  add_dependencies(python_c_movies tulo-font)
endif()

# Under the sanitizers the interpreter loads an instrumented library: their
# runtime must come first (the interpreter's own allocations are not leaks
# to report), and then the tests check the package's releases as well.
set(TULO_PYTHON_SANITIZER_ENV)
if(TULO_SANITIZE)
  execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE TULO_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${TULO_ASAN_RUNTIME}")
    message(FATAL_ERROR "the Python tests under the sanitizers need ${CMAKE_C_COMPILER} "
                        "-print-file-name=libasan.so to name the runtime")
  endif()
  set(TULO_PYTHON_SANITIZER_ENV "LD_PRELOAD=${TULO_ASAN_RUNTIME}" "ASAN_OPTIONS=detect_leaks=0")
endif()

set(TULO_PYTHON_ENV
    ${TULO_PYTHON_SANITIZER_ENV}
    "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/python"
    "PYTHONDONTWRITEBYTECODE=1"
    "TULO_LIBRARY=$<TARGET_FILE:tulo>"
    "TULO_C_MOVIES=$<TARGET_FILE:python_c_movies>"
    "TULO_SCRATCH=${CMAKE_CURRENT_BINARY_DIR}"
    "TULO_PLAYER_DIR=${CMAKE_CURRENT_SOURCE_DIR}/tests/player")
add_test(NAME python
         COMMAND ${Python3_EXECUTABLE} -m unittest discover -s ${CMAKE_CURRENT_SOURCE_DIR}/tests/python
                 -p "test_*.py")
add_test(NAME python.player
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/python/player_test.py)
set_tests_properties(python PROPERTIES LABELS unit ENVIRONMENT "${TULO_PYTHON_ENV}")
set_tests_properties(python.player PROPERTIES LABELS player ENVIRONMENT "${TULO_PYTHON_ENV}"
                                              TIMEOUT 300)
