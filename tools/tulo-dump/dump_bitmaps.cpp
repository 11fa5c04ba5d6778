// dump_bitmaps.cpp -- decoders of the bitmap tags: DefineBits, JPEGTables,
// DefineBitsJPEG2, DefineBitsJPEG3 (id, the JPEG segment list, the alpha
// plane) and DefineBitsLossless, DefineBitsLossless2 (id, format, size,
// colour table size, compressed length, and the inflated length checked
// against what the format and size call for).
#include <zlib.h>

#include <string>
#include <vector>

#include "dump.hpp"

namespace {

using dump::Context;
using dump::Reader;

constexpr int kDefineBits = 6;
constexpr int kJPEGTables = 8;
constexpr int kDefineLossless = 20;
constexpr int kDefineBitsJPEG2 = 21;
constexpr int kDefineBitsJPEG3 = 35;
constexpr int kDefineLossless2 = 36;

// --- JPEG segments -------------------------------------------------------------

constexpr unsigned kMarkerPrefix = 0xFF;
constexpr unsigned kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA;

struct MarkerName { unsigned first, last; const char *name; };
constexpr MarkerName kMarkerNames[] = {
  /* first  last   name  */
  {  0xC0,  0xC0,  "SOF0" },
  {  0xC1,  0xC1,  "SOF1" },
  {  0xC2,  0xC2,  "SOF2" },
  {  0xC3,  0xCF,  "SOFn" },   // other frame kinds, DHT and DAC sorted out below
  {  0xC4,  0xC4,  "DHT"  },
  {  0xCC,  0xCC,  "DAC"  },
  {  0xD0,  0xD7,  "RST"  },
  {  0xD8,  0xD8,  "SOI"  },
  {  0xD9,  0xD9,  "EOI"  },
  {  0xDA,  0xDA,  "SOS"  },
  {  0xDB,  0xDB,  "DQT"  },
  {  0xDD,  0xDD,  "DRI"  },
  {  0xE0,  0xEF,  "APP"  },
  {  0xFE,  0xFE,  "COM"  },
};
std::string markerName(unsigned m) {
  const char *name = nullptr;
  // The exact entries come after the ranges they fall in: the last match wins.
  for (const MarkerName &n : kMarkerNames)
    if (m >= n.first && m <= n.last) name = n.name;
  if (!name) return "marker";
  std::string s = name;
  if (s == "APP" || s == "RST") s += std::to_string(m & 0x0F);
  return s;
}
bool isFrame(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
// Markers that stand alone, without a length field.
bool standsAlone(unsigned m) { return m == kSOI || m == kEOI || (m >= 0xD0 && m <= 0xD7) || m == 0x01; }

// Lists the segments of a JPEG stream (or several: DefineBits data may hold
// an erroneous EOI+SOI pair, JPEGTables tables only).  After a start of scan
// the entropy-coded data runs to the next marker other than a restart or a
// stuffed FF 00.  Consumes the whole reader; a malformed segment fails it at
// the segment's offset.
void jpegSegments(Reader &r, Context &ctx) {
  const std::string in = ctx.indent();
  const size_t base = r.fileOffset();
  const size_t n = r.remaining();
  const uint8_t *d = r.bytes(n);
  size_t i = 0;
  while (i < n) {
    const size_t at = i;
    if (d[i] != kMarkerPrefix) {
      r.failAt(base + at, "JPEG marker expected, found " + dump::hexByte(d[i]));
      return;
    }
    if (i + 1 >= n) {
      r.failAt(base + at, "JPEG marker cut off at the end of the data");
      return;
    }
    const unsigned marker = d[i + 1];
    i += 2;
    std::string line = in + "segment " + dump::hexOffset(base + at) + " " + markerName(marker) +
                       " (" + dump::hexByte(marker) + ")";
    if (standsAlone(marker)) {
      ctx.out << line << '\n';
      continue;
    }
    if (i + 2 > n) {
      r.failAt(base + at, "JPEG segment length cut off at the end of the data");
      return;
    }
    const size_t length = size_t(d[i]) << 8 | d[i + 1];
    if (length < 2 || at + 2 + length > n) {
      r.failAt(base + at, "JPEG segment length " + std::to_string(length) +
                              (length < 2 ? " is below 2" : " runs past the end of the data"));
      return;
    }
    line += " length " + std::to_string(length);
    if (isFrame(marker) && length >= 8) {
      const uint8_t *f = d + i + 2;  // precision, height, width, components
      line += " precision " + std::to_string(f[0]) + " size " +
              std::to_string(f[3] << 8 | f[4]) + "x" + std::to_string(f[1] << 8 | f[2]) +
              " components " + std::to_string(f[5]);
    }
    ctx.out << line << '\n';
    i += length;
    if (marker != kSOS) continue;
    size_t scan = i;
    while (scan < n && !(d[scan] == kMarkerPrefix && scan + 1 < n && d[scan + 1] != 0x00 &&
                         !(d[scan + 1] >= 0xD0 && d[scan + 1] <= 0xD7)))
      ++scan;
    ctx.out << in << "  scan data " << dump::byteCount(scan - i) << (scan >= n ? " (no EOI)" : "")
            << '\n';
    i = scan;
  }
}

// --- zlib data --------------------------------------------------------------------

struct Inflated {
  size_t bytes = 0;        // inflated, up to kMaxInflated + 1
  bool whole = false;      // one complete zlib stream, all of the data
  bool pastLimit = false;  // stopped after kMaxInflated bytes
};

// Inflates data only to count the bytes: nothing is kept, and counting
// stops past kMaxInflated.
Inflated inflateCount(const uint8_t *data, size_t n) {
  Inflated result;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return result;
  z.next_in = const_cast<uint8_t *>(data);
  z.avail_in = uInt(n);
  uint8_t chunk[16384];
  int rc;
  do {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    result.bytes += sizeof chunk - z.avail_out;
    result.pastLimit = result.bytes > dump::kMaxInflated;
  } while (rc == Z_OK && !result.pastLimit);
  result.whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return result;
}

// ", N inflated" after the compressed size, or what stopped the count.
void printInflated(Context &ctx, const Inflated &inflated) {
  if (inflated.whole) ctx.out << ", " << dump::byteCount(inflated.bytes) << " inflated";
  else if (inflated.pastLimit) ctx.out << ", more than " << dump::kMaxInflated << " inflated";
}

void warnPastLimit(size_t offset, const char *what) {
  dump::warn(offset, std::string(what) + " inflates to more than " +
                         std::to_string(dump::kMaxInflated) + " bytes, the most tulo-dump inflates");
}

// --- decoders ---------------------------------------------------------------------

void decodeJPEGTables(Reader &body, Context &ctx, int) {
  jpegSegments(body, ctx);
}

void decodeDefineBits(Reader &body, Context &ctx, int code) {
  const unsigned id = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n';
  if (code == kDefineBitsJPEG3) {
    const size_t offsetField = body.fileOffset();
    const uint32_t jpegLength = body.u32();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "alphaoffset " << jpegLength << '\n';
    if (jpegLength > body.remaining()) {
      body.failAt(offsetField, "alpha offset " + std::to_string(jpegLength) +
                                   " points past the end of the tag (" +
                                   dump::byteCount(body.remaining()) + " follow it)");
      return;
    }
    Reader jpeg = body.sub(jpegLength);
    ctx.out << ctx.indent() << "jpeg " << dump::byteCount(jpegLength) << '\n';
    ++ctx.depth;
    jpegSegments(jpeg, ctx);
    --ctx.depth;
    body.fail(jpeg);
    if (!body.ok()) return;
    const size_t alphaAt = body.fileOffset();
    const size_t n = body.remaining();
    const uint8_t *alpha = body.bytes(n);
    const Inflated plane = inflateCount(alpha, n);
    ctx.out << ctx.indent() << "alpha " << dump::byteCount(n) << " compressed";
    printInflated(ctx, plane);
    ctx.out << '\n';
    if (plane.pastLimit) warnPastLimit(alphaAt, "alpha data");
    else if (!plane.whole) dump::warn(alphaAt, "alpha data is not a complete zlib stream");
    return;
  }
  ctx.out << ctx.indent() << "jpeg " << dump::byteCount(body.remaining()) << '\n';
  ++ctx.depth;
  jpegSegments(body, ctx);
  --ctx.depth;
}

struct LosslessFormat { unsigned code; const char *name; };
constexpr LosslessFormat kLosslessFormats[] = {
  /* code  name                      */
  {  3,    "colour-mapped 8-bit"     },
  {  4,    "direct 15-bit"           },
  {  5,    "direct 32-bit"           },
};
constexpr unsigned kColorMapped = 3;

void decodeDefineLossless(Reader &body, Context &ctx, int code) {
  const bool alpha = code == kDefineLossless2;
  const unsigned id = body.u16();
  const unsigned format = body.u8();
  const unsigned width = body.u16();
  const unsigned height = body.u16();
  if (!body.ok()) return;
  const char *formatName = nullptr;
  for (const LosslessFormat &f : kLosslessFormats)
    if (f.code == format) formatName = f.name;
  const std::string in = ctx.indent();
  ctx.out << in << "id " << id << '\n'
          << in << "format " << format << " (" << (formatName ? formatName : "unknown") << ")\n"
          << in << "size " << width << "x" << height << '\n';
  unsigned entries = 0;
  if (format == kColorMapped) {
    entries = body.u8() + 1u;
    if (!body.ok()) return;
    ctx.out << in << "colortable " << entries << (alpha ? " RGBA" : " RGB") << '\n';
  }
  const size_t dataAt = body.fileOffset();
  const size_t n = body.remaining();
  const uint8_t *data = body.bytes(n);
  const Inflated raw = inflateCount(data, n);
  ctx.out << in << "data " << dump::byteCount(n) << " compressed";
  printInflated(ctx, raw);
  ctx.out << '\n';
  if (raw.pastLimit) {
    warnPastLimit(dataAt, "bitmap data");
    return;
  }
  if (!raw.whole) {
    dump::warn(dataAt, "bitmap data is not a complete zlib stream");
    return;
  }
  // What the format calls for: the table, then rows padded to 32 bits.
  size_t expected = 0;
  if (format == kColorMapped) {
    expected = size_t(entries) * (alpha ? 4 : 3) + size_t((width + 3) / 4 * 4) * height;
  } else if (format == 4) {
    expected = size_t((width * 2 + 3) / 4 * 4) * height;
  } else if (format == 5) {
    expected = size_t(width) * 4 * height;
  }
  if (formatName && raw.bytes < expected)
    dump::warn(dataAt, "bitmap data inflates to " + dump::byteCount(raw.bytes) + ", " +
                           std::to_string(expected) + " needed for the format and size");
}

}  // namespace

TULO_DUMP_DECODER(kDefineBits, decodeDefineBits);
TULO_DUMP_DECODER(kJPEGTables, decodeJPEGTables);
TULO_DUMP_DECODER(kDefineBitsJPEG2, decodeDefineBits);
TULO_DUMP_DECODER(kDefineBitsJPEG3, decodeDefineBits);
TULO_DUMP_DECODER(kDefineLossless, decodeDefineLossless);
TULO_DUMP_DECODER(kDefineLossless2, decodeDefineLossless);
