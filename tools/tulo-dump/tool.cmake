# The reader is every file but main.cpp, an object library of its own: the
# fuzz targets and the tests read movies with it in-process.  It is plain
# C++, zlib and liblzma (ZWS files); blocktypes.def gives it the tag list.  (An object library,
# not an archive: the decoders register themselves at start-up, and a linker
# would leave out the archive members that nothing names.)
file(GLOB TULO_DUMP_READER_SOURCES CONFIGURE_DEPENDS ${dir}/*.cpp)
list(FILTER TULO_DUMP_READER_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(tulo_dump_reader OBJECT ${TULO_DUMP_READER_SOURCES})
target_include_directories(tulo_dump_reader PUBLIC ${dir} ${CMAKE_CURRENT_SOURCE_DIR}/src)
find_package(LibLZMA REQUIRED)
target_link_libraries(tulo_dump_reader PUBLIC ZLIB::ZLIB LibLZMA::LibLZMA)

set_property(TARGET tulo-dump PROPERTY SOURCES ${dir}/main.cpp)
target_link_libraries(tulo-dump PRIVATE tulo_dump_reader)
