# tulo-font reads TrueType and OpenType fonts through FreeType.
find_package(Freetype REQUIRED)
target_link_libraries(tulo-font PRIVATE Freetype::Freetype)
