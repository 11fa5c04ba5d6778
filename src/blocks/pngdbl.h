/* pngdbl.h -- PNG images converted to lossless bitmaps with libpng. */
#ifndef TULO_PNGDBL_H
#define TULO_PNGDBL_H
#include <png.h>

#include "blocks/dbl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The converter's working record. */
struct pngdata {
  png_uint_32 width;   /* from the image header, after the transforms */
  png_uint_32 height;
  int bit_depth;
  int color_type;
  int num_palette;
  int channels;        /* bytes per pixel after the transforms */
  png_colorp palette;  /* RGB triples, owned by libpng's info record */
  png_bytep data;      /* the decoded rows, one block */
};

/* Reads and checks the 8-byte signature from fp and returns a read handle
 * on fp, or null ("File is not a PNG file!").  The handle sends libpng's
 * errors and warnings to SWF_error ("PNG error: ...") and SWF_warn ("PNG
 * warning: ..."). */
png_structp openPngFromFile(FILE *fp);
/* As above, reading from input. */
png_structp openPngFromInput(SWFInput input);
/* Decodes the image behind png_ptr into the uncompressed lossless layout
 * and compresses it into result.  Destroys png_ptr in every case.  Returns
 * 1 on success, 0 when the file is corrupt, truncated, too large for a
 * bitmap or memory runs out; each of these is reported through SWF_error. */
int readPNG(png_structp png_ptr, dblData result);

#ifdef __cplusplus
}
#endif
#endif
