# Compares the functions and data the shared library defines in its dynamic
# symbol table (nm -D --defined-only) with the names of its export map, both
# ways: a name missing from the library, or one exported without being on
# the map, fails.  Comments of the map, and so the names it lists for parts
# not built yet, are not read.
#
#   cmake -DNM=nm -DLIBRARY=libtulo.so -DEXPORT_MAP=src/libtulo.map -P this
foreach(var NM LIBRARY EXPORT_MAP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

# The names between "global:" and "local:", comments removed.
file(READ ${EXPORT_MAP} map)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " map "${map}")
string(REGEX MATCH "global:(.*)local:" section "${map}")
if(NOT section)
  message(FATAL_ERROR "${EXPORT_MAP}: no global: ... local: section")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t\r\n]*;" entries "${CMAKE_MATCH_1}")
set(wanted)
foreach(entry ${entries})
  string(REGEX REPLACE "[ \t\r\n]*;$" "" name "${entry}")
  list(APPEND wanted ${name})
endforeach()
list(LENGTH wanted count)
if(count EQUAL 0)
  message(FATAL_ERROR "${EXPORT_MAP}: no names")
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed (${rc})")
endif()
# "address type name" per line; symbol versions ("@@") are not expected.
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported)
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()

set(missing ${wanted})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${wanted})
list(LENGTH exported exportedCount)
if(missing OR extra)
  string(REPLACE ";" " " missing "${missing}")
  string(REPLACE ";" " " extra "${extra}")
  message(FATAL_ERROR "On the export map but not exported: ${missing}\n"
                      "Exported but not on the export map: ${extra}")
endif()
message(STATUS "${exportedCount} names exported, as the export map lists")
