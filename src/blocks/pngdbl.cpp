// pngdbl.cpp -- PNG images become lossless bitmaps.  libpng decodes the
// image with transforms that leave one of three layouts: one byte per pixel
// (palette indices, or grey levels that get a grey palette), or four bytes
// R, G, B, A (true colour, with a filler byte of 255 when there is no
// alpha).  The first becomes format 3 (colour-mapped), the second format 5
// (premultiplied ARGB); then the lot is compressed.  A large image that is
// not interlaced is decoded and compressed a part of some rows at a time,
// so that the whole image's pixels never stand in memory.
//
// libpng's errors and warnings come to pngError and pngWarning, which
// report them through SWF_error and SWF_warn; libpng prints nothing of its
// own.  An error then returns by longjmp.  The jump target sits in
// decodeImage, and every frame between it and libpng (decodeSteps,
// decodeInParts, pngReadFunc, pngError) holds only trivially destructible
// locals, so the jump skips no destructor; all memory the decode takes
// hangs off a record the caller releases.
#include "blocks/pngdbl.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "blocks/deflate.h"
#include "blocks/input.h"
#include "tulo.h"

namespace {

constexpr int kSignatureSize = 8;
constexpr int kMaxSide = 65535;   // width and height are UI16 in the tag
constexpr int kRowAlign = 4;      // rows of a lossless bitmap are padded to 32 bits
constexpr int kRGBAChannels = 4;
constexpr int kOpaque = 255;
constexpr int kFormatColorMapped = 3;
constexpr int kFormatARGB = 5;

size_t alignRow(size_t bytes) { return (bytes + kRowAlign - 1) / kRowAlign * kRowAlign; }

void reportTooLarge(png_uint_32 width, png_uint_32 height) {
  SWF_error("PNG image of %lux%lu pixels is too large for a bitmap",
            static_cast<unsigned long>(width), static_cast<unsigned long>(height));
}

// Everything the decode allocates, released by releaseDecode whether the
// decode finished or jumped out.
struct Decode {
  png_infop info;
  png_infop endInfo;
  struct pngdata png;
  int originalDepth;       // bit depth before the transforms
  png_bytepp rows;         // row pointers into png.data
  size_t rowBytes;
  png_color ramp[256];     // the palette of a grey image
  // A large image that is not interlaced is decoded a few rows at a time
  // into part, in the tag's layout, and each part compressed at once: no
  // buffer of the whole image's pixels is made.
  unsigned char *part;
  SWFPieceStream *stream;
  dblData result;
};

void releaseDecode(png_structp png_ptr, Decode *d) {
  png_destroy_read_struct(&png_ptr, d->info ? &d->info : nullptr,
                          d->endInfo ? &d->endInfo : nullptr);
  free(d->rows);
  free(d->png.data);
  free(d->part);
  tulo::destroyPieceStream(d->stream);
  d->rows = nullptr;
  d->png.data = nullptr;
  d->part = nullptr;
  d->stream = nullptr;
}

// The lossless layout of the decoded pixels: format, colour table, rows.
struct Layout {
  bool colorMapped;
  size_t rowLength;   // bytes of a decoded row's pixels
  size_t stride;      // the tag's row, padded to 32 bits
  size_t tableSize;
  size_t size;        // table and rows
};

// Decides the layout once the transforms are set up, filling in result's
// fields; false after a report for a layout no lossless format holds or an
// image too large.
bool layoutOf(Decode &d, dblData result, Layout *layout) {
  struct pngdata &png = d.png;
  result->width = static_cast<unsigned short>(png.width);
  result->height = static_cast<unsigned short>(png.height);

  // A grey image becomes colour-mapped with a grey ramp of one entry per
  // level the samples can take (16-bit samples were cut to 8 bits).
  if (png.color_type == PNG_COLOR_TYPE_GRAY) {
    const int levels = 1 << (d.originalDepth == 16 ? 8 : d.originalDepth);
    for (int i = 0; i < levels; ++i) {
      const png_byte v = static_cast<png_byte>(i * 255 / (levels - 1));
      d.ramp[i] = png_color{v, v, v};
    }
    png.color_type = PNG_COLOR_TYPE_PALETTE;
    png.palette = d.ramp;
    png.num_palette = levels;
  }

  const bool colorMapped = png.color_type == PNG_COLOR_TYPE_PALETTE;
  const bool direct = png.color_type == PNG_COLOR_TYPE_RGB_ALPHA ||
                      png.color_type == PNG_COLOR_TYPE_RGB;
  // The transforms leave one byte per pixel or four; anything else is a
  // layout no lossless format holds.
  if ((colorMapped && png.channels != 1) || (direct && png.channels != kRGBAChannels) ||
      (!colorMapped && !direct) || (colorMapped && (png.num_palette < 1 || !png.palette))) {
    SWF_error("PNG pixel layout not supported (colour type %d, %d channels)", png.color_type,
              png.channels);
    return false;
  }
  layout->colorMapped = colorMapped;
  layout->rowLength = static_cast<size_t>(png.width) * png.channels;
  layout->stride = alignRow(layout->rowLength);
  layout->tableSize = colorMapped ? static_cast<size_t>(png.num_palette) * 3 : 0;
  layout->size = layout->tableSize + layout->stride * png.height;
  if (!dblDataFits(layout->size)) {
    reportTooLarge(png.width, png.height);
    return false;
  }
  result->hasalpha = png.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ||
                     png.color_type == PNG_COLOR_TYPE_RGB_ALPHA;
  result->format = colorMapped ? kFormatColorMapped : kFormatARGB;
  result->format2 = colorMapped ? static_cast<byte>(png.num_palette - 1) : 0;
  return true;
}

unsigned char *writeTable(const struct pngdata &png, unsigned char *p) {
  for (int i = 0; i < png.num_palette; ++i) {
    *p++ = png.palette[i].red;
    *p++ = png.palette[i].green;
    *p++ = png.palette[i].blue;
  }
  return p;
}

// (R, G, B, A) becomes (A, R·A/255, G·A/255, B·A/255): the colours of a
// lossless bitmap are premultiplied by alpha, and an opaque pixel keeps its
// colour exactly.
void premultiplyRow(png_bytep p, png_uint_32 width) {
  for (png_uint_32 x = 0; x < width; ++x, p += kRGBAChannels) {
    const unsigned a = p[3];
    const unsigned r = p[0], g = p[1], b = p[2];
    p[0] = static_cast<png_byte>(a);
    p[1] = static_cast<png_byte>(r * a / kOpaque);
    p[2] = static_cast<png_byte>(g * a / kOpaque);
    p[3] = static_cast<png_byte>(b * a / kOpaque);
  }
}

// Below this many bytes of layout an image is decoded whole and
// compressed in one piece; above, a part holds about this many.
constexpr size_t kPartSize = size_t{1} << 18;

// Decodes the rows a part at a time, each part in the tag's layout (the
// table before the first rows) and compressed at once.  Any libpng call
// may jump back into decodeImage: everything lives in d.
int decodeInParts(png_structp png_ptr, Decode *d, const Layout &layout) {
  struct pngdata &png = d->png;
  const size_t rowsPerPart = std::max<size_t>(1, kPartSize / layout.stride);
  d->part = static_cast<unsigned char *>(calloc(layout.tableSize + rowsPerPart * layout.stride, 1));
  d->stream = tulo::newPieceStream(Z_BEST_COMPRESSION);
  if (!d->part || !d->stream) {
    SWF_error("Out of memory");
    return 0;
  }
  for (png_uint_32 y = 0; y < png.height;) {
    unsigned char *p = d->part;
    if (y == 0) p = writeTable(png, p);
    const png_uint_32 rows = static_cast<png_uint_32>(std::min<size_t>(rowsPerPart, png.height - y));
    for (png_uint_32 k = 0; k < rows; ++k, p += layout.stride) {
      png_read_row(png_ptr, p, nullptr);
      if (!layout.colorMapped) premultiplyRow(p, png.width);
      memset(p + layout.rowLength, 0, layout.stride - layout.rowLength);
    }
    y += rows;
    if (!tulo::addPiece(d->stream, d->part, static_cast<size_t>(p - d->part), y == png.height)) {
      SWF_error("compression failed");
      return 0;
    }
  }
  size_t length = 0;
  unsigned char *data = tulo::finishPieceStream(d->stream, &length);
  if (!data || length > static_cast<size_t>(INT_MAX)) {
    free(data);
    SWF_error("compression failed");
    return 0;
  }
  d->result->data = data;
  d->result->length = static_cast<int>(length);
  return 1;
}

// The libpng calls; any of them may jump back into decodeImage.
int decodeSteps(png_structp png_ptr, Decode *d) {
  png_infop info = d->info;
  png_set_sig_bytes(png_ptr, kSignatureSize);
  png_read_info(png_ptr, info);

  png_uint_32 width, height;
  int depth, colorType;
  png_get_IHDR(png_ptr, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    png_get_PLTE(png_ptr, info, &d->png.palette, &d->png.num_palette);
  d->originalDepth = depth;

  const bool hasTransparency = png_get_valid(png_ptr, info, PNG_INFO_tRNS) != 0;
  if (depth < 8) png_set_packing(png_ptr);
  if (hasTransparency) png_set_expand(png_ptr);
  if (depth == 16) png_set_strip_16(png_ptr);
  // Grey with a transparency chunk expands to grey plus alpha; as RGBA it
  // takes the premultiplied path like every other image with alpha.
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || (colorType == PNG_COLOR_TYPE_GRAY && hasTransparency))
    png_set_gray_to_rgb(png_ptr);
  if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png_ptr, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png_ptr, info);

  png_get_IHDR(png_ptr, info, &d->png.width, &d->png.height, &d->png.bit_depth,
               &d->png.color_type, nullptr, nullptr, nullptr);
  d->png.channels = png_get_channels(png_ptr, info);
  d->rowBytes = png_get_rowbytes(png_ptr, info);
  if (d->png.width > static_cast<png_uint_32>(kMaxSide) ||
      d->png.height > static_cast<png_uint_32>(kMaxSide) ||
      !dblPixelsFit(d->png.width, d->png.height) ||
      !dblDataFits(static_cast<unsigned long>(d->rowBytes) * d->png.height)) {
    reportTooLarge(d->png.width, d->png.height);
    return 0;
  }
  // A large image is decoded in parts, unless it is interlaced: that comes
  // in passes over the whole image.
  if (png_get_interlace_type(png_ptr, info) == PNG_INTERLACE_NONE &&
      static_cast<size_t>(d->rowBytes) * d->png.height > kPartSize) {
    Layout layout;
    if (!layoutOf(*d, d->result, &layout)) return 0;
    if (d->rowBytes == layout.rowLength) return decodeInParts(png_ptr, d, layout);
  }
  d->png.data = static_cast<png_bytep>(malloc(d->rowBytes * d->png.height));
  d->rows = static_cast<png_bytepp>(malloc(sizeof(png_bytep) * d->png.height));
  if (!d->png.data || !d->rows) {
    SWF_error("Out of memory");
    return 0;
  }
  for (png_uint_32 y = 0; y < d->png.height; ++y) d->rows[y] = d->png.data + y * d->rowBytes;
  png_read_image(png_ptr, d->rows);
  return 1;
}

int decodeImage(png_structp png_ptr, Decode *d) {
  if (setjmp(png_jmpbuf(png_ptr))) return 0;
  return decodeSteps(png_ptr, d);
}

// Builds the uncompressed lossless layout of an image decoded whole and
// compresses it into result.
int convert(Decode &d, dblData result) {
  struct pngdata &png = d.png;
  Layout layout;
  if (!layoutOf(d, result, &layout)) return 0;
  if (!layout.colorMapped)
    for (png_uint_32 y = 0; y < png.height; ++y) premultiplyRow(png.data + y * d.rowBytes, png.width);
  // Rows of four bytes a pixel without padding are the tag's layout
  // already: they are compressed where they are, with no second copy.
  if (!layout.colorMapped && d.rowBytes == layout.stride) {
    const int ok = compressDBLData(result, png.data, layout.size);
    if (!ok) SWF_error("compression failed");
    return ok;
  }
  auto *raw = static_cast<unsigned char *>(calloc(layout.size, 1));  // padding bytes stay 0
  if (!raw) {
    SWF_error("Out of memory");
    return 0;
  }
  unsigned char *p = layout.colorMapped ? writeTable(png, raw) : raw;
  for (png_uint_32 y = 0; y < png.height; ++y, p += layout.stride)
    memcpy(p, png.data + y * d.rowBytes, layout.rowLength);

  const int ok = compressDBLData(result, raw, layout.size);
  free(raw);
  if (!ok) SWF_error("compression failed");
  return ok;
}

void pngReadFunc(png_structp png_ptr, png_bytep data, png_size_t length) {
  auto input = static_cast<SWFInput>(png_get_io_ptr(png_ptr));
  const int want = length > static_cast<png_size_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  // libpng needs every byte it asks for; a short read is a truncated file.
  if (SWFInput_read(input, reinterpret_cast<char *>(data), want) != want ||
      static_cast<png_size_t>(want) != length)
    png_error(png_ptr, "Read Error");
}

// libpng's message goes out as "PNG error: ..." and the decode ends at the
// return point in decodeImage; libpng requires an error function not to
// return, and the host's handler may.
void pngError(png_structp png_ptr, png_const_charp message) {
  SWF_error("PNG error: %s", message);
  png_longjmp(png_ptr, 1);
}

void pngWarning(png_structp, png_const_charp message) { SWF_warn("PNG warning: %s", message); }

png_structp createReadStruct() {
  // The version string must be the one of the libpng headers we were built
  // with: libpng refuses any other minor version.
  png_structp png_ptr =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (!png_ptr) SWF_error("Couldn't create a PNG reader");
  return png_ptr;
}

// The first bytes of every PNG file.
bool checkSignature(const png_byte *header, size_t n) {
  if (n == kSignatureSize && png_sig_cmp(header, 0, kSignatureSize) == 0) return true;
  SWF_error("File is not a PNG file!");
  return false;
}

}  // namespace

png_structp openPngFromFile(FILE *fp) {
  png_byte header[kSignatureSize];
  if (!checkSignature(header, fread(header, 1, kSignatureSize, fp))) return nullptr;
  png_structp png_ptr = createReadStruct();
  if (!png_ptr) return nullptr;
  png_init_io(png_ptr, fp);
  return png_ptr;
}

png_structp openPngFromInput(SWFInput input) {
  png_byte header[kSignatureSize];
  const int n = SWFInput_read(input, reinterpret_cast<char *>(header), kSignatureSize);
  if (!checkSignature(header, n < 0 ? 0 : static_cast<size_t>(n))) return nullptr;
  png_structp png_ptr = createReadStruct();
  if (!png_ptr) return nullptr;
  png_set_read_fn(png_ptr, input, pngReadFunc);
  return png_ptr;
}

int readPNG(png_structp png_ptr, dblData result) {
  Decode d;
  memset(&d, 0, sizeof d);
  d.result = result;
  d.info = png_create_info_struct(png_ptr);
  d.endInfo = png_create_info_struct(png_ptr);
  if (!d.info || !d.endInfo) {
    SWF_error("Out of memory");
    releaseDecode(png_ptr, &d);
    return 0;
  }
  int ok = decodeImage(png_ptr, &d);
  // Decoded in parts, the image is compressed already.
  if (ok && !d.stream) ok = convert(d, result);
  releaseDecode(png_ptr, &d);
  return ok;
}

SWFDBLBitmapData newSWFDBLBitmapData_fromPngFile(const char *fileName) {
  FILE *fp = fopen(fileName, "rb");
  if (!fp) {
    SWF_error("Couldn't open PNG file %s: %s", fileName, strerror(errno));
    return nullptr;
  }
  png_structp png_ptr = openPngFromFile(fp);
  if (!png_ptr) {
    fclose(fp);
    return nullptr;
  }
  struct dbl_data result;
  memset(&result, 0, sizeof result);
  const int ok = readPNG(png_ptr, &result);
  fclose(fp);
  if (!ok) return nullptr;
  return newSWFDBLBitmapData_fromData(&result);
}

SWFDBLBitmapData newSWFDBLBitmap_fromPngInput(SWFInput input) {
  png_structp png_ptr = openPngFromInput(input);
  if (!png_ptr) return nullptr;
  struct dbl_data result;
  memset(&result, 0, sizeof result);
  if (!readPNG(png_ptr, &result)) return nullptr;
  return newSWFDBLBitmapData_fromData(&result);
}
