// pngdbl.cpp -- PNG images become lossless bitmaps.  libpng decodes the
// image with transforms that leave one of three layouts: one byte per pixel
// (palette indices, or grey levels that get a grey palette), or four bytes
// R, G, B, A (true colour, with a filler byte of 255 when there is no
// alpha).  The first becomes format 3 (colour-mapped), the second format 5
// (premultiplied ARGB); then the lot is compressed.
//
// libpng's errors and warnings come to pngError and pngWarning, which
// report them through SWF_error and SWF_warn; libpng prints nothing of its
// own.  An error then returns by longjmp.  The jump target sits in
// decodeImage, and every frame between it and libpng (decodeSteps,
// pngReadFunc, pngError) holds only trivially destructible locals, so the
// jump skips no destructor; all memory the decode takes hangs off a record
// the caller releases.
#include "blocks/pngdbl.h"

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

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
};

void releaseDecode(png_structp png_ptr, Decode *d) {
  png_destroy_read_struct(&png_ptr, d->info ? &d->info : nullptr,
                          d->endInfo ? &d->endInfo : nullptr);
  free(d->rows);
  free(d->png.data);
  d->rows = nullptr;
  d->png.data = nullptr;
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

// (R, G, B, A) becomes (A, R·A/255, G·A/255, B·A/255): the colours of a
// lossless bitmap are premultiplied by alpha, and an opaque pixel keeps its
// colour exactly.
void premultiply(struct pngdata &png, size_t rowBytes) {
  for (png_uint_32 y = 0; y < png.height; ++y) {
    png_bytep p = png.data + y * rowBytes;
    for (png_uint_32 x = 0; x < png.width; ++x, p += kRGBAChannels) {
      const unsigned a = p[3];
      const unsigned r = p[0], g = p[1], b = p[2];
      p[0] = static_cast<png_byte>(a);
      p[1] = static_cast<png_byte>(r * a / kOpaque);
      p[2] = static_cast<png_byte>(g * a / kOpaque);
      p[3] = static_cast<png_byte>(b * a / kOpaque);
    }
  }
}

// Builds the uncompressed lossless layout and compresses it into result.
int convert(Decode &d, dblData result) {
  struct pngdata &png = d.png;
  result->width = static_cast<unsigned short>(png.width);
  result->height = static_cast<unsigned short>(png.height);

  // A grey image becomes colour-mapped with a grey ramp of one entry per
  // level the samples can take (16-bit samples were cut to 8 bits).
  png_color ramp[256];
  if (png.color_type == PNG_COLOR_TYPE_GRAY) {
    const int levels = 1 << (d.originalDepth == 16 ? 8 : d.originalDepth);
    for (int i = 0; i < levels; ++i) {
      const png_byte v = static_cast<png_byte>(i * 255 / (levels - 1));
      ramp[i] = png_color{v, v, v};
    }
    png.color_type = PNG_COLOR_TYPE_PALETTE;
    png.palette = ramp;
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
    return 0;
  }

  if (direct) premultiply(png, d.rowBytes);

  const size_t rowLength = static_cast<size_t>(png.width) * png.channels;
  const size_t stride = alignRow(rowLength);
  const size_t tableSize = colorMapped ? static_cast<size_t>(png.num_palette) * 3 : 0;
  const size_t size = tableSize + stride * png.height;
  if (!dblDataFits(size)) {
    reportTooLarge(png.width, png.height);
    return 0;
  }
  result->hasalpha = png.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ||
                     png.color_type == PNG_COLOR_TYPE_RGB_ALPHA;
  // Rows of four bytes a pixel without padding are the tag's layout
  // already: they are compressed where they are, with no second copy.
  if (!colorMapped && d.rowBytes == stride) {
    result->format = kFormatARGB;
    result->format2 = 0;
    const int ok = compressDBLData(result, png.data, size);
    if (!ok) SWF_error("compression failed");
    return ok;
  }
  auto *raw = static_cast<unsigned char *>(calloc(size, 1));  // padding bytes stay 0
  if (!raw) {
    SWF_error("Out of memory");
    return 0;
  }
  unsigned char *p = raw;
  if (colorMapped) {
    result->format = kFormatColorMapped;
    result->format2 = static_cast<byte>(png.num_palette - 1);
    for (int i = 0; i < png.num_palette; ++i) {
      *p++ = png.palette[i].red;
      *p++ = png.palette[i].green;
      *p++ = png.palette[i].blue;
    }
  } else {
    result->format = kFormatARGB;
    result->format2 = 0;
  }
  for (png_uint_32 y = 0; y < png.height; ++y, p += stride)
    memcpy(p, png.data + y * d.rowBytes, rowLength);

  const int ok = compressDBLData(result, raw, size);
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
  d.info = png_create_info_struct(png_ptr);
  d.endInfo = png_create_info_struct(png_ptr);
  if (!d.info || !d.endInfo) {
    SWF_error("Out of memory");
    releaseDecode(png_ptr, &d);
    return 0;
  }
  int ok = decodeImage(png_ptr, &d);
  if (ok) ok = convert(d, result);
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
