# The tool tests run the built programs: build them first.
add_dependencies(tulo_tests tulo-dump)
add_dependencies(tulo_tests tulo-dbl)
