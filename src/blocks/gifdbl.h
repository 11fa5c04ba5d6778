/* gifdbl.h -- GIF images converted to lossless bitmaps with giflib. */
#ifndef TULO_GIFDBL_H
#define TULO_GIFDBL_H
#include <gif_lib.h>

#include "blocks/dbl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the whole GIF behind file and converts its first image into a
 * colour-mapped bitmap of the logical screen's size in result.  Closes
 * file in every case.  Returns 1 on success, 0 on failure, which is
 * reported through SWF_error (giflib's errors as "GIF error: " and the text
 * of the error code). */
int readGif(GifFileType *file, dblData result);
/* The transparent colour index of the first image, or -1. */
int getTransparentColor(GifFileType *file);

#ifdef __cplusplus
}
#endif
#endif
