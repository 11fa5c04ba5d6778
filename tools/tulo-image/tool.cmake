# tulo-image uses the library's public interface alone: it sees the public
# header (from tulo) and none of src/.  It composes the frames of animated
# GIFs with giflib itself.
set_property(TARGET tulo-image PROPERTY INCLUDE_DIRECTORIES "")
target_link_libraries(tulo-image PRIVATE GIF::GIF)
