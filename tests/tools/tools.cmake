# The tests of the command-line tools run the programs of the build tree, so
# the test binary is built after them.
foreach(tool tulo-dump tulo-compile)
  if(TARGET ${tool})
    add_dependencies(tulo_tests ${tool})
  endif()
endforeach()
