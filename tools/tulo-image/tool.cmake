# tulo-image composes the frames of animated GIFs with giflib itself.
target_link_libraries(tulo-image PRIVATE GIF::GIF)
