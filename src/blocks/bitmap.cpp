// bitmap.cpp -- the bitmap handle: file-type dispatch and the operations
// every bitmap kind shares through its character record.
#include "blocks/bitmap.h"

#include "blocks/dbl.h"
#include "blocks/jpeg.h"
#include "tulo.h"

namespace {

// What the first three bytes of a file say it is.
enum class FileKind { Jpeg, Dbl, Gif, Png, Unknown };

FileKind sniff(int b0, int b1, int b2) {
  if (b0 == 0xFF && b1 == 0xD8) return FileKind::Jpeg;
  if (b0 == 'D' && b1 == 'B') return FileKind::Dbl;
  if (b0 == 'G' && b1 == 'I') return FileKind::Gif;
  // The PNG signature is 89 'P' 'N' 'G'; the first byte is not tested.
  if (b1 == 'P' && b2 == 'N') return FileKind::Png;
  return FileKind::Unknown;
}

constexpr SWFBlocktype kBitmapTags[] = {
    SWF_DEFINEBITS, SWF_DEFINEBITSJPEG2, SWF_DEFINEBITSJPEG3, SWF_DEFINELOSSLESS,
    SWF_DEFINELOSSLESS2,
};

}  // namespace

BOOL SWFBlock_isBitmap(SWFBlock block) {
  for (SWFBlocktype t : kBitmapTags)
    if (SWFBlock_getType(block) == t) return TRUE;
  return FALSE;
}

SWFBitmap newSWFBitmap_fromInput(SWFInput input) {
  const int b0 = SWFInput_getChar(input);
  const int b1 = SWFInput_getChar(input);
  const int b2 = SWFInput_getChar(input);
  SWFInput_rewind(input);

  switch (sniff(b0, b1, b2)) {
    case FileKind::Jpeg: return reinterpret_cast<SWFBitmap>(newSWFJpegBitmap_fromInput(input));
    case FileKind::Dbl:  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmap_fromInput(input));
    case FileKind::Gif:  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmap_fromGifInput(input));
    case FileKind::Png:  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmap_fromPngInput(input));
    case FileKind::Unknown: break;
  }
  SWF_error("Unrecognised file type");
  return nullptr;
}

int SWFBitmap_getWidth(SWFBitmap bitmap) { return SWFRect_getWidth(bitmap->character.bounds); }

int SWFBitmap_getHeight(SWFBitmap bitmap) { return SWFRect_getHeight(bitmap->character.bounds); }

void destroySWFBitmap(SWFBitmap bitmap) { destroySWFBlock(SWFBLOCK(bitmap)); }
