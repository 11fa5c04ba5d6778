# Compares the functions and data the shared library defines in its dynamic
# symbol table (nm -D --defined-only) with the names of its export map, both
# ways: a name missing from the library, or one exported without being on
# the map, fails.  Comments of the map, and so the names it lists for parts
# not built yet, are not read.  With a GCC given, every function the public
# header declares must be exported too (GCC's -aux-info lists them), or a
# host could not link what the header offers.
#
#   cmake -DNM=nm -DLIBRARY=libtulo.so -DEXPORT_MAP=src/libtulo.map
#         [-DGCC=gcc -DHEADER=src/libtulo.h -DWORK_DIR=dir] -P this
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

set(declared)
if(DEFINED GCC)
  set(prototypes ${WORK_DIR}/libtulo_prototypes.txt)
  execute_process(COMMAND ${GCC} -fsyntax-only -aux-info ${prototypes} -x c ${HEADER}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${GCC} -aux-info on ${HEADER} failed (${rc})")
  endif()
  # "/* src/libtulo.h:137:NC */ extern int Tulo_init (void);", up to the "(".
  file(READ ${prototypes} text)
  get_filename_component(headerName ${HEADER} NAME)
  string(REPLACE "." "\\." headerPattern "${headerName}")
  string(REGEX MATCHALL "${headerPattern}:[0-9]+:[A-Za-z]* \\*/ [^\n(]*\\(" lines "${text}")
  foreach(line ${lines})
    if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*) \\($")
      list(APPEND declared ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT declared)
    message(FATAL_ERROR "no prototypes of ${HEADER} found")
  endif()
endif()

set(missing ${wanted})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${wanted})
set(hidden ${declared})
if(hidden)
  list(REMOVE_ITEM hidden ${exported})
endif()
list(LENGTH exported exportedCount)
list(LENGTH declared declaredCount)
if(missing OR extra OR hidden)
  string(REPLACE ";" " " missing "${missing}")
  string(REPLACE ";" " " extra "${extra}")
  string(REPLACE ";" " " hidden "${hidden}")
  message(FATAL_ERROR "On the export map but not exported: ${missing}\n"
                      "Exported but not on the export map: ${extra}\n"
                      "Declared in the public header but not exported: ${hidden}")
endif()
message(STATUS "${exportedCount} names exported, as the export map lists; "
               "${declaredCount} functions of the public header among them")
