# The tool tests run the built programs: build them first.
foreach(tool tulo-dump tulo-compile tulo-dbl tulo-font tulo-image)
  if(TARGET ${tool})
    add_dependencies(tulo_tests ${tool})
    # The player tests read compiled scripts back with tulo-dump and play
    # tulo-compile's movies.
    if(TARGET tulo_player_tests)
      add_dependencies(tulo_player_tests ${tool})
    endif()
  endif()
endforeach()

# The tulo-font tests compare its files with what FreeType reads from the
# same fonts (tools/tulo-font/tool.cmake found FreeType).
target_link_libraries(tulo_tests PRIVATE Freetype::Freetype)

# The tulo-dump option tests make LZMA-compressed files (tulo-dump's
# tool.cmake found liblzma).
if(TARGET LibLZMA::LibLZMA)
  target_link_libraries(tulo_tests PRIVATE LibLZMA::LibLZMA)
endif()
