/*
 * Encodes PNG, GIF and JPEG images for tests and reads back the library's lossless bitmap tags.
 * The PNG and GIF encoders write through callbacks that append to a buffer owned by makePng or
 * makeGif, so these two need no files; cjpegImage works through files in a scratch directory.
 * Failures surface differently: the PNG and GIF makers throw runtime_error, cjpegImage returns an
 * empty result, and parseLossless records failed expectations and returns the fields read so far.
 */
#include "imagefixtures.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tulotest {
namespace {

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto *out = static_cast<Bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void pngFlush(png_structp) {}

int channelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// Packs one row of samples the way the PNG format stores them.
Bytes packRow(const PngFixture &s, int y) {
  const int channels = channelsOf(s.colorType);
  const size_t n = size_t(s.width) * channels;
  Bytes row;
  // PNG stores 16-bit samples high byte first, the reverse of the GIF and tag fields handled
  // below.
  if (s.bitDepth == 16) {
    for (size_t i = 0; i < n; ++i) {
      unsigned v = s.samples[y * n + i];
      row.push_back(uint8_t(v >> 8));
      row.push_back(uint8_t(v & 255));
    }
  } else if (s.bitDepth == 8) {
    for (size_t i = 0; i < n; ++i) row.push_back(uint8_t(s.samples[y * n + i]));
  } else {
    int bits = 0;
    unsigned acc = 0;
    for (size_t i = 0; i < n; ++i) {
      // The first sample ends up in the highest bits. Depths 1, 2 and 4 divide 8, so a byte always
      // fills exactly. A sample must fit its depth, or it would spill into its neighbour.
      acc = (acc << s.bitDepth) | s.samples[y * n + i];
      bits += s.bitDepth;
      if (bits == 8) { row.push_back(uint8_t(acc)); acc = 0; bits = 0; }
    }
    // A row ends on a byte boundary, so a partial byte is padded with zero bits on the right: the
    // 2-bit samples 1, 2, 3 give acc 27 and are stored as 6C.
    if (bits) row.push_back(uint8_t(acc << (8 - bits)));
  }
  return row;
}

// Returns false when libpng reports an error, which it does by jumping back to the setjmp; that
// call must therefore come before the calls that write. The rows and their pointers belong to
// makePng, which keeps them until encoding is over.
bool encodePng(png_structp png, png_infop info, const PngFixture &s, std::vector<Bytes> &rows,
               std::vector<png_bytep> &pointers) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Takes whole triples only; one or two left-over bytes are ignored.
  for (size_t i = 0; i + 2 < s.palette.size(); i += 3)
    palette.push_back(png_color{s.palette[i], s.palette[i + 1], s.palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_color_16 trans{};
  // At most one kind of transparency is written: palette alphas come first, then the grey level,
  // then the colour. A negative grey level or red value means that kind is not set.
  if (!s.trnsAlpha.empty()) {
    png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
  } else if (s.trnsGray >= 0) {
    trans.gray = png_uint_16(s.trnsGray);
    png_set_tRNS(png, info, nullptr, 0, &trans);
  } else if (s.trnsRGB[0] >= 0) {
    trans.red = png_uint_16(s.trnsRGB[0]);
    trans.green = png_uint_16(s.trnsRGB[1]);
    trans.blue = png_uint_16(s.trnsRGB[2]);
    png_set_tRNS(png, info, nullptr, 0, &trans);
  }
  png_write_info(png, info);
  // png_write_image wants pointers to all the rows at once, so every row is packed and kept before
  // any is written.
  for (int y = 0; y < s.height; ++y) rows.push_back(packRow(s, y));
  for (Bytes &r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  return true;
}

int gifWrite(GifFileType *gif, const GifByteType *data, int n) {
  auto *out = static_cast<Bytes *>(gif->UserData);
  out->insert(out->end(), data, data + n);
  // Returning the full count tells giflib that the write succeeded.
  return n;
}

ColorMapObject *mapOf(const std::vector<uint8_t> &rgb) {
  const int n = int(rgb.size() / 3);
  std::vector<GifColorType> colors(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) colors[i] = GifColorType{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  // giflib copies the colours, so the local vector may go. It returns null unless n is a power of
  // two.
  return GifMakeMapObject(n, colors.data());
}

// Bytes of the little-endian 16-bit value v.
void put16(Bytes &b, size_t at, int v) {
  b[at] = uint8_t(v & 255);
  b[at + 1] = uint8_t((v >> 8) & 255);
}

}  // namespace

Bytes makePng(const PngFixture &fixture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, pngWrite, pngFlush);
  std::vector<Bytes> rows;
  std::vector<png_bytep> pointers;
  const bool ok = encodePng(png, info, fixture, rows, pointers);
  // Runs before the result is checked, so the libpng structures are freed on failure too.
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("libpng could not write the fixture");
  return out;
}

Bytes makeGif(const GifFixture &fixture) {
  Bytes out;
  int error = 0;
  GifFileType *gif = EGifOpen(&out, gifWrite, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  ColorMapObject *global = fixture.globalMap.empty() ? nullptr : mapOf(fixture.globalMap);
  // Selects GIF89a, the version that has graphic control blocks. It must come before the screen
  // descriptor, because the version is written with it.
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, fixture.screenWidth, fixture.screenHeight, 8, fixture.background, global) ==
      GIF_ERROR)
    throw std::runtime_error("EGifPutScreenDesc failed");
  // Descriptors outside the screen are patched in after encoding: where the
  // image starts in the output, and the values it should have.
  struct Patch { size_t at; int left, top; };
  std::vector<Patch> patches;
  for (const GifImage &im : fixture.images) {
    // A graphic control block applies to the image after it, so it goes out before the descriptor,
    // and only when one of its three settings is given.
    if (im.transparent >= 0 || im.delay >= 0 || im.disposal != 0) {
      // Packed fields: the disposal method in bits 2-4, the transparency flag
      // in bit 0; then the delay (16 bits) and the transparent index.
      const int delay = im.delay < 0 ? 0 : im.delay;
      // Disposal 2, delay 300 and transparent index 5 give 09 2C 01 05: 2 shifted left by two plus
      // the flag, the delay low byte first, then the index.
      GifByteType gce[4] = {GifByteType((im.disposal & 7) << 2 | (im.transparent >= 0 ? 1 : 0)),
                            GifByteType(delay & 0xFF), GifByteType(delay >> 8),
                            GifByteType(im.transparent >= 0 ? im.transparent : 0)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
    }
    ColorMapObject *local = im.localMap.empty() ? nullptr : mapOf(im.localMap);
    patches.push_back(Patch{out.size(), im.left, im.top});
    if (EGifPutImageDesc(gif, 0, 0, im.width, im.height, false, local) == GIF_ERROR)
      throw std::runtime_error("EGifPutImageDesc failed");
    std::vector<GifPixelType> line(size_t(im.width));
    for (int y = 0; y < im.height; ++y) {
      for (int x = 0; x < im.width; ++x) line[size_t(x)] = im.pixels[size_t(y * im.width + x)];
      if (EGifPutLine(gif, line.data(), im.width) == GIF_ERROR)
        throw std::runtime_error("EGifPutLine failed");
    }
    // giflib keeps its own copy of the map it was given, so this one is still ours to free.
    if (local) GifFreeMapObject(local);
  }
  // Closing flushes giflib's output, so the patches below must wait until here.
  EGifCloseFile(gif, &error);
  if (global) GifFreeMapObject(global);
  // Each image descriptor is ',' then left and top as 16-bit values; giflib
  // buffers its output, so search from the recorded size for the separator.
  for (const Patch &p : patches) {
    size_t at = p.at;
    while (at < out.size() && out[at] != ',') ++at;
    // Covers both a separator that was not found, where at equals the output size, and one without
    // room for the four bytes behind it.
    if (at + 5 > out.size()) throw std::runtime_error("image descriptor not found");
    put16(out, at + 1, p.left);
    put16(out, at + 3, p.top);
  }
  return out;
}

// The length is stored high byte first and counts its own two bytes but not the marker's: three
// data bytes give a length of 00 05 and seven bytes in all. The field has 16 bits, so data can be
// at most 65533 bytes.
Bytes jpegSegment(int marker, const Bytes &data) {
  Bytes b(data.size() + 4);
  b[0] = 0xFF;
  b[1] = uint8_t(marker);
  b[2] = uint8_t((data.size() + 2) >> 8);
  b[3] = uint8_t((data.size() + 2) & 255);
  std::copy(data.begin(), data.end(), b.begin() + 4);
  return b;
}

Bytes cjpegImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, int quality) {
  static const char *kCjpeg = "/usr/bin/cjpeg";
  if (access(kCjpeg, X_OK) != 0) return {};
  static int counter = 0;
  // The process id and the counter give each call its own directory, so test processes running
  // side by side do not overwrite each other's files.
  const std::string dir = scratchDir("cjpeg-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
  const std::string ppm = dir + "/in.ppm", jpg = dir + "/out.jpg";
  {
    // The enclosing block closes the stream, so the whole picture is on disk before cjpeg opens
    // it.
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << width << " " << height << "\n255\n";
    for (int i = 0; i < width * height; ++i) f.put(char(r)).put(char(g)).put(char(b));
  }
  const std::string cmd = std::string(kCjpeg) + " -quality " + std::to_string(quality) +
                          " -outfile '" + jpg + "' '" + ppm + "'";
  if (std::system(cmd.c_str()) != 0) return {};
  return readFile(jpg);
}

LosslessTag parseLossless(const Bytes &tag) {
  LosslessTag t;
  EXPECT_GE(tag.size(), 6u);
  // Six bytes cover the long header, so the 32-bit length below can be read without another check.
  if (tag.size() < 6) return t;
  // The bytes 3F 09 give 0x093F: code 36 and a length field of 63, which means that the real
  // length follows in four bytes and the body starts at 6.
  const int head = tag[0] | (tag[1] << 8);
  t.code = head >> 6;
  size_t pos = 2;
  size_t length = size_t(head & 63);
  if (length == 63) {
    length = size_t(tag[2]) | (size_t(tag[3]) << 8) | (size_t(tag[4]) << 16) | (size_t(tag[5]) << 24);
    pos = 6;
  }
  EXPECT_EQ(tag.size(), pos + length) << "tag length field does not match the body";
  // The fixed fields (id, format, width and height) take seven bytes.
  if (tag.size() < pos + 7) return t;
  t.id = tag[pos] | (tag[pos + 1] << 8);
  t.format = tag[pos + 2];
  t.width = tag[pos + 3] | (tag[pos + 4] << 8);
  t.height = tag[pos + 5] | (tag[pos + 6] << 8);
  pos += 7;
  // Only format 3 has this byte; in other formats the compressed data starts here and tableSize
  // stays -1.
  if (t.format == 3 && pos < tag.size()) t.tableSize = tag[pos++];
  t.compressed.assign(tag.begin() + long(pos), tag.end());

  z_stream z{};
  inflateInit(&z);
  z.next_in = t.compressed.data();
  z.avail_in = uInt(t.compressed.size());
  uint8_t chunk[65536];
  int rc;
  // Each round adds what inflate produced, up to one chunk. Data cut short makes inflate return an
  // error instead of Z_OK once no progress is possible, so the loop ends and the check for
  // Z_STREAM_END fails.
  do {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    t.raw.insert(t.raw.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  } while (rc == Z_OK);
  EXPECT_EQ(rc, Z_STREAM_END) << "bitmap data does not inflate";
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the zlib stream";
  inflateEnd(&z);
  return t;
}

}  // namespace tulotest
