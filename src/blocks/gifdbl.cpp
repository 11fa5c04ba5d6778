// gifdbl.cpp -- GIF images become colour-mapped lossless bitmaps of the
// logical screen's size.  giflib reads the whole file; the first image is
// drawn onto the screen filled with the background index, clipped to the
// screen.  A transparent index makes the bitmap DefineBitsLossless2, whose
// colour table carries alpha (premultiplied: the transparent entry is all
// zeros).  Failures are reported through SWF_error, giflib's with the text
// GifErrorString gives for its error code.
#include "blocks/gifdbl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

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

// giflib's slurp reads from the bytes of the whole file, which the size
// check has walked first.
struct GifBytes {
  std::vector<unsigned char> bytes;
  size_t at = 0;
};

int gifReadFunc(GifFileType *file, GifByteType *buffer, int count) {
  auto *in = static_cast<GifBytes *>(file->UserData);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), in->bytes.size() - in->at);
  memcpy(buffer, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

unsigned le16(const unsigned char *p) { return p[0] | p[1] << 8; }

// giflib's slurp allocates each image its descriptor declares before it
// reads the pixels, so a file of a few bytes could take 4 GiB.  The blocks
// are walked here first (the screen descriptor and its colour table, then
// extensions and images, each a run of sub-blocks) and a screen or image
// larger than a bitmap may be is refused.  Anything else the walk does not
// understand is left for giflib to report.
bool sizesFit(const std::vector<unsigned char> &b) {
  constexpr size_t kScreenDescriptorEnd = 13;  // "GIF89a", width, height, flags, bg, aspect
  constexpr size_t kImageDescriptorSize = 10;  // ',', left, top, width, height, flags
  constexpr unsigned char kColorTableFlag = 0x80;
  constexpr unsigned char kExtension = 0x21, kImage = 0x2C;
  if (b.size() < kScreenDescriptorEnd) return true;
  const unsigned screenWidth = le16(&b[6]), screenHeight = le16(&b[8]);
  if (!dblPixelsFit(screenWidth, screenHeight)) {
    SWF_error("GIF screen of %dx%d pixels cannot become a bitmap", static_cast<int>(screenWidth),
              static_cast<int>(screenHeight));
    return false;
  }
  auto tableSize = [](unsigned char flags) { return (flags & kColorTableFlag) ? 3u << ((flags & 7) + 1) : 0u; };
  size_t p = kScreenDescriptorEnd + tableSize(b[10]);
  auto skipSubBlocks = [&] {
    while (p < b.size() && b[p] != 0) p += 1 + size_t{b[p]};
    ++p;
  };
  while (p < b.size()) {
    if (b[p] == kExtension) {
      p += 2;  // the introducer and the label
      skipSubBlocks();
    } else if (b[p] == kImage && b.size() - p >= kImageDescriptorSize) {
      const unsigned width = le16(&b[p + 5]), height = le16(&b[p + 7]);
      if (!dblPixelsFit(width, height)) {
        SWF_error("GIF image of %dx%d pixels is too large for a bitmap", static_cast<int>(width),
                  static_cast<int>(height));
        return false;
      }
      p += kImageDescriptorSize + tableSize(b[p + 9]) + 1;  // and the LZW code size
      skipSubBlocks();
    } else {
      break;  // the trailer, or what giflib refuses
    }
  }
  return true;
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
  FILE *f = fopen(fileName, "rb");
  if (!f) {
    SWF_error("Couldn't open GIF file %s: %s", fileName, gifErrorText(D_GIF_ERR_OPEN_FAILED));
    return nullptr;
  }
  SWFInput input = newSWFInput_file(f);
  SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromGifInput(input);
  destroySWFInput(input);
  fclose(f);
  return bitmap;
}

SWFDBLBitmapData newSWFDBLBitmap_fromGifInput(SWFInput input) {
  GifBytes in;
  constexpr int kStep = 64 * 1024;
  for (int got = kStep; got == kStep;) {
    const size_t at = in.bytes.size();
    in.bytes.resize(at + kStep);
    got = std::max(SWFInput_read(input, reinterpret_cast<char *>(in.bytes.data() + at), kStep), 0);
    in.bytes.resize(at + static_cast<size_t>(got));
  }
  if (!sizesFit(in.bytes)) return nullptr;
  int error = 0;
  GifFileType *file = DGifOpen(&in, gifReadFunc, &error);
  if (!file) {
    SWF_error("GIF error: %s", gifErrorText(error));
    return nullptr;
  }
  struct dbl_data result;
  memset(&result, 0, sizeof result);
  if (!readGif(file, &result)) return nullptr;
  return newSWFDBLBitmapData_fromData(&result);
}
