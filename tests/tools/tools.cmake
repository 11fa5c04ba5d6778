# The tool tests run the built programs: build them first.
foreach(tool tulo-dump tulo-compile tulo-dbl)
  if(TARGET ${tool})
    add_dependencies(tulo_tests ${tool})
    # The player tests read compiled scripts back with tulo-dump and play
    # tulo-compile's movies.
    if(TARGET tulo_player_tests)
      add_dependencies(tulo_player_tests ${tool})
    endif()
  endif()
endforeach()
