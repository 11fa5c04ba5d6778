/* jpeg.h -- JPEG bitmaps (DefineBitsJPEG2) and JPEG bitmaps with an alpha
 * plane (DefineBitsJPEG3). */
#ifndef TULO_JPEG_H
#define TULO_JPEG_H
#include "blocks/bitmap.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFJpegBitmap_s {
  struct SWFCharacter_s character;
  SWFInput input;  /* the JPEG file */
  int length;      /* tag body length */
};

struct SWFJpegWithAlpha_s {
  struct SWFCharacter_s character;
  SWFInput input;  /* the JPEG file */
  int length;      /* tag body length */
  SWFInput alpha;  /* the zlib-compressed alpha plane */
  int jpegLength;  /* JPEG bytes written, start-of-image marker included */
};

/* What a scan of a JPEG file found. */
struct jpegInfo {
  int width;
  int height;
  int length;  /* bytes the JPEG writer emits after the start-of-image marker */
};

/* Scans input from its start; a new record the caller frees, or null after
 * an error has been reported. */
struct jpegInfo *scanJpegFile(SWFInput input);
/* Streams input, rewound, as a JPEG of the frame header, the tables and
 * everything from the start of scan on. */
void methodWriteJpegFile(SWFInput input, SWFByteOutputMethod method, void *data);
/* Copies the segment whose marker byte type has just been read. */
void dumpJpegBlock(int type, SWFInput input, SWFByteOutputMethod method, void *data);
/* Skips the segment whose marker has just been read; returns its length. */
int skipJpegBlock(SWFInput input);

int completeSWFJpegBitmap(SWFBlock block);
void writeSWFJpegBitmapToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
void writeSWFJpegWithAlphaToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);

#ifdef __cplusplus
}
#endif
#endif
