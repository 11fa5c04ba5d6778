# The packaging tests (tests/packaging/packaging.sh): install into a scratch
# prefix of the build tree, then build the README's example against it with
# pkg-config (shared, and static with -static), with find_package, and with
# add_subdirectory from a parent project; and the man pages.  A library built with sanitizers
# needs their runtimes in every program that links it, so these run in the
# plain build only.
if(NOT TULO_SANITIZE AND TULO_BUILD_TOOLS)
  set(TULO_PACKAGING_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/packaging-scratch)
  foreach(step install readme static find_package add_subdirectory man)
    add_test(NAME packaging.${step}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/packaging.sh ${step}
                     ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}
                     ${TULO_PACKAGING_SCRATCH} ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
    set_tests_properties(packaging.${step} PROPERTIES LABELS packaging TIMEOUT 900)
    if(step STREQUAL "install")
      set_tests_properties(packaging.${step} PROPERTIES FIXTURES_SETUP tulo_installed)
    elseif(NOT step STREQUAL "man")
      set_tests_properties(packaging.${step} PROPERTIES FIXTURES_REQUIRED tulo_installed)
    endif()
  endforeach()
endif()
