// dump_file.cpp -- the file as a whole: the 8-byte prefix, inflating a
// compressed body (zlib for CWS, LZMA for ZWS), the header fields and the
// frame count, around the tag walk of dump.cpp.  main.cpp reads the file and calls dumpFile; the fuzz
// targets and the tests' movie checks call it on bytes in memory.
#include "dump.hpp"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr size_t kPrefixSize = 8;        // signature, version, length
// ZWS: after the prefix, the UI32 length of the LZMA data, then the 5 bytes
// of LZMA properties and the data (no size field, no end marker needed).
constexpr size_t kLzmaLengthSize = 4;
constexpr size_t kLzmaPropertiesSize = 5;
constexpr size_t kLzmaHeaderSize = kPrefixSize + kLzmaLengthSize + kLzmaPropertiesSize;
// The most an LZMA dictionary may take while decoding.
constexpr uint64_t kLzmaMemoryLimit = uint64_t(512) << 20;
constexpr int kTwipsPerPixel = 20;
constexpr int kRateFractionBits = 8;     // frame rate: 8.8 fixed point
constexpr size_t kInflateChunk = 64 * 1024;

int fail(size_t offset, const std::string &message) {
  dump::error(offset, message);
  return 1;
}

struct Inflated {
  std::string error;       // empty on success
  bool pastLimit = false;  // the stream goes on after limit bytes
  size_t consumed = 0;     // bytes of data the stream took
};

// Deflate codes at most 258 bytes in a bit or two of input: a stream
// inflates to at most 1032 times its size (plus the last block's slack).
constexpr size_t kMaxInflationRatio = 1032;
size_t maxInflated(size_t compressedSize) {
  return compressedSize * kMaxInflationRatio + kInflateChunk;
}

// Inflates the zlib stream at data[kPrefixSize...] onto the end of file in
// steps of kInflateChunk, letting file grow to one byte past limit at most:
// that byte tells a stream that goes on from one that ends there.  The
// storage for it is reserved once, so the memory taken follows the bytes
// inflated: no more than limit + 1, and no more than the compressed bytes
// can inflate to, whatever the length field claims.
Inflated inflateBody(const std::vector<uint8_t> &data, size_t limit, std::vector<uint8_t> &file) {
  Inflated result;
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (inflateInit(&zs) != Z_OK) {
    result.error = "cannot start zlib";
    return result;
  }
  const size_t inSize = data.size() - kPrefixSize;
  file.reserve(std::min(limit + 1, kPrefixSize + maxInflated(inSize)));
  zs.next_in = const_cast<Bytef *>(data.data() + kPrefixSize);
  size_t fed = 0;
  std::string &error = result.error;
  for (;;) {
    if (zs.avail_in == 0 && fed < inSize) {
      const size_t n = std::min<size_t>(inSize - fed, kInflateChunk);
      zs.avail_in = uInt(n);
      fed += n;
    }
    const size_t before = file.size();
    const size_t room = std::min(kInflateChunk, limit + 1 - before);
    file.resize(before + room);
    zs.next_out = file.data() + before;
    zs.avail_out = uInt(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    file.resize(before + (room - zs.avail_out));
    if (file.size() > limit) {
      result.pastLimit = true;
      break;
    }
    if (rc == Z_STREAM_END) break;
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
      error = std::string("bad zlib stream: ") + (zs.msg ? zs.msg : "corrupt data");
      break;
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && fed == inSize) {
      error = "bad zlib stream: the file ends before the stream does";
      break;
    }
  }
  result.consumed = fed - zs.avail_in;
  inflateEnd(&zs);
  return result;
}

// Decodes the LZMA data of a ZWS file onto the end of file, as inflateBody
// does.  liblzma reads it in the ".lzma" layout: the properties, the
// uncompressed size as 8 bytes (the length field less the prefix), the data.
Inflated decodeLzma(const std::vector<uint8_t> &data, uint32_t length, size_t limit,
                    std::vector<uint8_t> &file) {
  Inflated result;
  lzma_stream zs = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&zs, kLzmaMemoryLimit) != LZMA_OK) {
    result.error = "cannot start liblzma";
    return result;
  }
  uint8_t header[kLzmaPropertiesSize + 8] = {};
  std::copy(data.begin() + kPrefixSize + kLzmaLengthSize, data.begin() + kLzmaHeaderSize, header);
  const uint64_t size = length - kPrefixSize;
  for (int i = 0; i < 8; ++i) header[kLzmaPropertiesSize + i] = uint8_t(size >> (8 * i));
  const size_t inSize = data.size() - kLzmaHeaderSize;
  file.reserve(std::min(limit + 1, kPrefixSize + maxInflated(inSize)));
  // The made-up header first, then the file's data.
  struct Part { const uint8_t *bytes; size_t size; };
  const Part parts[] = {{header, sizeof header}, {data.data() + kLzmaHeaderSize, inSize}};
  size_t part = 0;
  size_t fed = 0;   // of the file's data
  for (;;) {
    if (zs.avail_in == 0 && part < 2) {
      zs.next_in = parts[part].bytes;
      zs.avail_in = parts[part].size;
      if (part == 1) fed = inSize;
      ++part;
    }
    const size_t before = file.size();
    const size_t room = std::min(kInflateChunk, limit + 1 - before);
    file.resize(before + room);
    zs.next_out = file.data() + before;
    zs.avail_out = room;
    const lzma_ret rc = lzma_code(&zs, part == 2 && zs.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
    file.resize(before + (room - zs.avail_out));
    if (file.size() > limit) {
      result.pastLimit = true;
      break;
    }
    if (rc == LZMA_STREAM_END) break;
    if (rc == LZMA_MEMLIMIT_ERROR) {
      result.error = "bad LZMA stream: its dictionary needs more than 512 MiB";
      break;
    }
    // liblzma answers LZMA_BUF_ERROR once it can make no progress at all.
    if (rc == LZMA_BUF_ERROR) {
      result.error = "bad LZMA stream: the file ends before the stream does";
      break;
    }
    if (rc != LZMA_OK) {
      result.error = rc == LZMA_FORMAT_ERROR || rc == LZMA_OPTIONS_ERROR
                         ? "bad LZMA stream: its properties are not valid"
                         : "bad LZMA stream: corrupt data";
      break;
    }
  }
  result.consumed = fed - zs.avail_in;
  lzma_end(&zs);
  return result;
}

// Twips to pixels: a twentieth, so at most two decimals.
std::string pixels(int64_t twips) {
  const bool negative = twips < 0;
  const int64_t hundredths = (negative ? -twips : twips) * 100 / kTwipsPerPixel;
  std::string s = (negative ? "-" : "") + std::to_string(hundredths / 100);
  const int fraction = int(hundredths % 100);
  if (fraction) {
    char buf[8];
    snprintf(buf, sizeof buf, ".%02d", fraction);
    s += buf;
    if (s.back() == '0') s.pop_back();
  }
  return s;
}

int listFile(const std::vector<uint8_t> &data, std::ostream &out, const dump::Options &options) {
  if (data.size() < kPrefixSize)
    return fail(data.size(), "truncated header: " + dump::byteCount(data.size()) +
                                 ", the signature and length need 8");
  const std::string signature(data.begin(), data.begin() + 3);
  const bool lzma = signature == "ZWS";
  const bool compressed = signature == "CWS" || lzma;
  if (!compressed && signature != "FWS")
    return fail(0, "not an SWF file: signature " + dump::quoted(signature));
  const int version = data[3];
  const uint32_t length = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                          uint32_t(data[7]) << 24;
  out << "signature " << signature << '\n'
            << "version " << version << '\n'
            << "length " << length << '\n';

  std::vector<uint8_t> file;   // the uncompressed file, prefix included
  if (compressed) {
    if (length < kPrefixSize)
      return fail(4, "length field " + std::to_string(length) + " is less than the 8-byte prefix");
    const size_t dataStart = lzma ? kLzmaHeaderSize : kPrefixSize;
    if (lzma) {
      if (data.size() < kLzmaHeaderSize)
        return fail(data.size(), "truncated header: " + dump::byteCount(data.size()) +
                                     ", an LZMA-compressed file needs 17 before its data");
      const uint32_t packed = uint32_t(data[8]) | uint32_t(data[9]) << 8 |
                              uint32_t(data[10]) << 16 | uint32_t(data[11]) << 24;
      out << "compressed " << data.size() - kLzmaHeaderSize << " lzma\n";
      if (packed != data.size() - kLzmaHeaderSize)
        dump::warn(kPrefixSize, "the LZMA data length field says " + std::to_string(packed) +
                                    " but " + dump::byteCount(data.size() - kLzmaHeaderSize) +
                                    " follow the properties");
    } else {
      out << "compressed " << data.size() - kPrefixSize << '\n';
    }
    file.assign(data.begin(), data.begin() + kPrefixSize);
    const size_t limit = std::min<size_t>(length, dump::kMaxInflated);
    const Inflated inflated =
        lzma ? decodeLzma(data, length, limit, file) : inflateBody(data, limit, file);
    const size_t consumed = inflated.consumed;
    if (inflated.pastLimit && limit < length) {
      dump::error(kPrefixSize, "the file inflates to more than " + std::to_string(limit) +
                                   " bytes, the most tulo-dump reads (the length field says " +
                                   std::to_string(length) + ")");
      return 1;
    }
    if (inflated.pastLimit)
      return fail(kPrefixSize, "the file inflates to more than the " + std::to_string(length) +
                                   " bytes the length field gives");
    if (!inflated.error.empty()) return fail(kPrefixSize, inflated.error);
    if (file.size() != length)
      return fail(4, "the length field says " + std::to_string(length) +
                         " bytes but the file inflates to " + std::to_string(file.size()));
    if (dataStart + consumed != data.size())
      dump::warn(dataStart + consumed, dump::byteCount(data.size() - dataStart - consumed) +
                                           (lzma ? " after the end of the LZMA data"
                                                 : " after the end of the zlib stream"));
  } else {
    if (data.size() != length)
      return fail(4, "the length field says " + std::to_string(length) +
                         " bytes but the file has " + std::to_string(data.size()));
  }
  // A plain file is read where it stands.
  const std::vector<uint8_t> &whole = compressed ? file : data;

  dump::Reader body(whole.data() + kPrefixSize, whole.size() - kPrefixSize, kPrefixSize);
  const dump::Rect frame = dump::readRectFields(body);
  const unsigned rate = body.u16();
  const size_t framesOffset = body.fileOffset();
  const unsigned frames = body.u16();
  if (!body.ok())
    return fail(whole.size(), "truncated header: the frame size, rate and frame count need more "
                             "than the " + dump::byteCount(whole.size() - kPrefixSize) +
                             " after the prefix");
  out << "frame " << dump::rectText(frame) << " twips "
            << pixels(int64_t(frame.xmax) - frame.xmin) << "x"
            << pixels(int64_t(frame.ymax) - frame.ymin) << " pixels\n"
            << "rate " << dump::fixedDecimal(rate, kRateFractionBits) << '\n'
            << "frames " << frames << '\n';
  if (options.headerOnly) return 0;

  // The tags' lines go through a stream of their own, which the walker
  // points at the listing or at nothing, tag by tag.
  std::ostream tags(out.rdbuf());
  dump::Context ctx{tags, version};
  ctx.options = &options;
  ctx.listing = out.rdbuf();
  int shown = 0;
  const bool ok = dump::dumpTags(body, ctx, &shown);
  tags.flush();
  out.flush();
  if (!ok || ctx.malformed) return 1;
  if (unsigned(shown) != frames)
    dump::warn(framesOffset, "the header's frame count is " + std::to_string(frames) + " but " +
                                 std::to_string(shown) + " ShowFrame tags follow");
  return 0;
}

}  // namespace

namespace dump {

int dumpFile(const std::vector<uint8_t> &data, std::ostream &out, std::ostream &diagnostics,
             const Options &options) {
  const DiagnosticsScope scope(out, diagnostics);
  return listFile(data, out, options);
}

int dumpFile(const std::vector<uint8_t> &data, std::ostream &out, std::ostream &diagnostics) {
  return dumpFile(data, out, diagnostics, Options());
}

}  // namespace dump
