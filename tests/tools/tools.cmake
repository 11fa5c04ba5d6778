# The tool tests run the built programs: build them first.
foreach(tool tulo-dump tulo-compile tulo-dbl)
  if(TARGET ${tool})
    add_dependencies(tulo_tests ${tool})
  endif()
endforeach()

# The player tests read every compiled script back with tulo-dump.
if(TARGET tulo_player_tests AND TARGET tulo-dump)
  add_dependencies(tulo_player_tests tulo-dump)
endif()
