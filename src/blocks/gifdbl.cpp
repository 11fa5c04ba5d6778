// gifdbl.cpp -- GIF images become colour-mapped lossless bitmaps of the
// logical screen's size.  giflib reads the whole file; the first image is
// drawn onto the screen filled with the background index, clipped to the
// screen.  A transparent index makes the bitmap DefineBitsLossless2, whose
// colour table carries alpha (premultiplied: the transparent entry is all
// zeros).  Failures are reported through SWF_error, giflib's with the text
// GifErrorString gives for its error code.
#include "blocks/gifdbl.h"

#include <algorithm>
#include <cstring>

#include "blocks/input.h"
#include "tulo.h"

namespace {

constexpr int kGraphicControl = GRAPHICS_EXT_FUNC_CODE;  // 0xF9
constexpr int kGraphicControlSize = 4;   // flags, delay (2), transparent index
constexpr int kTransparentFlag = 0x01;   // bit 0 of the flags byte
constexpr int kTransparentIndexByte = 3;
constexpr int kRowAlign = 4;
constexpr int kFormatColorMapped = 3;
constexpr int kOpaque = 255;

int alignRow(int bytes) { return (bytes + kRowAlign - 1) / kRowAlign * kRowAlign; }

// GifErrorString has no text for codes it does not know.
const char *gifErrorText(int error) {
  const char *text = GifErrorString(error);
  return text ? text : "unknown giflib error";
}

void closeGif(GifFileType *file) {
  int error = 0;
  DGifCloseFile(file, &error);
}

int gifReadFunc(GifFileType *file, GifByteType *buffer, int count) {
  return SWFInput_read(static_cast<SWFInput>(file->UserData), reinterpret_cast<char *>(buffer), count);
}

// Converts the slurped file; readGif closes it afterwards.
int convert(GifFileType *file, dblData result) {
  if (file->ImageCount < 1 || !file->SavedImages || !file->SavedImages[0].RasterBits) {
    SWF_error("GIF file has no image");
    return 0;
  }
  const SavedImage &image = file->SavedImages[0];
  const GifImageDesc &desc = image.ImageDesc;
  const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : file->SColorMap;
  if (!map || !map->Colors || map->ColorCount < 1 || map->ColorCount > 256) {
    SWF_error("GIF image has no colour map");
    return 0;
  }
  const int screenWidth = file->SWidth;
  const int screenHeight = file->SHeight;
  if (screenWidth < 1 || screenHeight < 1 || screenWidth > 65535 || screenHeight > 65535) {
    SWF_error("GIF screen of %dx%d pixels cannot become a bitmap", screenWidth, screenHeight);
    return 0;
  }

  const int nColors = map->ColorCount;
  const int transparent = getTransparentColor(file);
  const int background = file->SColorMap ? file->SBackGroundColor
                       : transparent >= 0 ? transparent : 0;
  const int entrySize = transparent >= 0 ? 4 : 3;

  result->hasalpha = transparent >= 0;
  result->format = kFormatColorMapped;
  result->format2 = static_cast<byte>(nColors - 1);
  result->width = static_cast<unsigned short>(screenWidth);
  result->height = static_cast<unsigned short>(screenHeight);

  const int alignedWidth = alignRow(screenWidth);
  const size_t tableSize = static_cast<size_t>(nColors) * entrySize;
  const size_t size = tableSize + static_cast<size_t>(screenHeight) * alignedWidth;
  if (!dblDataFits(size)) {
    SWF_error("GIF screen of %dx%d pixels cannot become a bitmap", screenWidth, screenHeight);
    return 0;
  }
  auto *raw = static_cast<unsigned char *>(calloc(size, 1));  // padding bytes stay 0
  if (!raw) {
    SWF_error("Out of memory");
    return 0;
  }

  unsigned char *p = raw;
  for (int i = 0; i < nColors; ++i) {
    if (i == transparent) {
      memset(p, 0, 4);
      p += 4;
      continue;
    }
    *p++ = map->Colors[i].Red;
    *p++ = map->Colors[i].Green;
    *p++ = map->Colors[i].Blue;
    if (entrySize == 4) *p++ = kOpaque;
  }

  const unsigned char *raster = image.RasterBits;
  if (alignedWidth == desc.Width && desc.Width == screenWidth && desc.Height == screenHeight &&
      desc.Left == 0 && desc.Top == 0) {
    memcpy(p, raster, static_cast<size_t>(screenWidth) * screenHeight);
  } else {
    // The image is drawn where its descriptor puts it, and whatever of it
    // lies outside the screen is cut off.
    const int skip = std::max(0, -desc.Left);        // image columns left of the screen
    const int left = desc.Left + skip;
    const int columns = std::min(desc.Width - skip, screenWidth - left);
    for (int row = 0; row < screenHeight; ++row, p += alignedWidth) {
      memset(p, background, static_cast<size_t>(screenWidth));
      const int imageRow = row - desc.Top;
      if (imageRow < 0 || imageRow >= desc.Height || columns <= 0) continue;
      memcpy(p + left, raster + static_cast<size_t>(imageRow) * desc.Width + skip,
             static_cast<size_t>(columns));
    }
  }

  const int ok = compressDBLData(result, raw, size);
  free(raw);
  if (!ok) SWF_error("compression failed");
  return ok;
}

}  // namespace

int getTransparentColor(GifFileType *file) {
  int transparent = -1;
  if (file->ImageCount < 1 || !file->SavedImages) return transparent;
  const SavedImage &image = file->SavedImages[0];
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock &block = image.ExtensionBlocks[i];
    if (block.Function != kGraphicControl || block.ByteCount < kGraphicControlSize) continue;
    if (block.Bytes[0] & kTransparentFlag)
      transparent = static_cast<unsigned char>(block.Bytes[kTransparentIndexByte]);
  }
  return transparent;
}

int readGif(GifFileType *file, dblData result) {
  int ok = DGifSlurp(file) == GIF_OK;
  if (!ok) SWF_error("GIF error: %s", gifErrorText(file->Error));
  if (ok) ok = convert(file, result);
  closeGif(file);
  return ok;
}

SWFDBLBitmapData newSWFDBLBitmapData_fromGifFile(const char *fileName) {
  int error = 0;
  GifFileType *file = DGifOpenFileName(fileName, &error);
  if (!file) {
    SWF_error("Couldn't open GIF file %s: %s", fileName, gifErrorText(error));
    return nullptr;
  }
  struct dbl_data result;
  memset(&result, 0, sizeof result);
  if (!readGif(file, &result)) return nullptr;
  return newSWFDBLBitmapData_fromData(&result);
}

SWFDBLBitmapData newSWFDBLBitmap_fromGifInput(SWFInput input) {
  int error = 0;
  GifFileType *file = DGifOpen(input, gifReadFunc, &error);
  if (!file) {
    SWF_error("GIF error: %s", gifErrorText(error));
    return nullptr;
  }
  struct dbl_data result;
  memset(&result, 0, sizeof result);
  if (!readGif(file, &result)) return nullptr;
  return newSWFDBLBitmapData_fromData(&result);
}
