/* dbl.h -- lossless bitmaps: the DBL bitmap read from a DBL file, and the
 * bitmap built from converted pixel data. */
#ifndef TULO_DBL_H
#define TULO_DBL_H
#include "blocks/bitmap.h"

#ifdef __cplusplus
extern "C" {
#endif

/* DefineBitsLossless(2) copied from a DBL file when it is written. */
struct SWFDBLBitmap_s {
  struct SWFCharacter_s character;
  SWFInput input;  /* owned only by the FILE* form */
  long payload;    /* offset of the payload in input */
};

/* DefineBitsLossless(2) from a dbl_data record. */
struct SWFDBLBitmapData_s {
  struct SWFCharacter_s character;
  byte format;
  byte format2;
  unsigned short width;
  unsigned short height;
  byte *data;  /* compressed colour table and pixels, owned */
  int length;  /* bytes in data */
};

void writeSWFDBLBitmapToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
/* The block length fixed at creation; used by both kinds. */
int completeSWFDBLBitmap(SWFBlock block);
void destroySWFDBLBitmap_andInputs(SWFBlock block);
void writeSWFDBLBitmapDataToMethod(SWFBlock block, SWFByteOutputMethod method, void *data);
void destroySWFDBLBitmapData(SWFBlock block);

/* Compresses the uncompressed layout of a converted image (size bytes at
 * raw) into a zlib stream at level 9 (tulo::zlibCompressInPieces) into
 * result->data (a new buffer of the stream's size) and result->length.
 * Returns 0, with result->data null, if compression fails or the result
 * would not fit a tag. */
int compressDBLData(dblData result, const unsigned char *raw, unsigned long size);
/* Whether an uncompressed layout of size bytes may become a tag: tag
 * lengths are ints, and the converters refuse larger images before they
 * allocate them (a small file can declare a 65535 x 65535 screen). */
int dblDataFits(unsigned long size);
/* Whether an image of width x height pixels may become a converted bitmap:
 * at most 16777216 pixels (4096 x 4096, 64 MiB of 32-bit pixels), checked
 * before the decoders allocate it. */
int dblPixelsFit(unsigned long width, unsigned long height);

#ifdef __cplusplus
}

#include <cstddef>

namespace tulo {
// One zlib stream (header, deflate data, Adler-32) of n bytes at in, made
// by libdeflate at level (0..9, the same numbers as zlib's: 0 stores, 9
// searches hardest) into out, of room bytes.  Returns its length, or 0 when
// it does not fit or the compressor cannot be made.
size_t zlibCompress(unsigned char *out, size_t room, const unsigned char *in, size_t n, int level);
// Room that zlibCompress needs at most for n bytes at any level.
size_t zlibBound(size_t n);
}  // namespace tulo
#endif
#endif
