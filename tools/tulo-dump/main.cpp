// tulo-dump -- lists the header and the tags of an SWF file.
//
// Usage: tulo-dump FILE.swf
//
// Reads a plain (FWS) or zlib-compressed (CWS) file on its own, with plain
// C++ and zlib, and writes one item per line on standard output.  A
// compressed file is inflated in steps up to its length field or 256 MiB,
// whichever is less; a body that inflates to more than 256 MiB is not
// listed.  Fields are separated by single spaces; offsets are "0x" and at
// least four hex digits, counted in the uncompressed file (the 8-byte prefix
// included); lengths, ids, depths and coordinates are decimal, coordinates
// in twips.
//
//   signature FWS                      FWS plain, CWS compressed
//   version 5
//   length 29                          the length field (uncompressed size)
//   compressed 21                      CWS only: bytes of zlib data
//   frame (0,6400,0,4800) twips 320x240 pixels
//   rate 12                            8.8 fixed point, printed exactly
//   frames 1
//   0x0014 tag 9 SetBackgroundColor length 3
//     color #ffffff
//   0x0019 tag 1 ShowFrame length 0
//   0x001b tag 0 End length 0
//
// Tag lines: offset of the tag header, code, name, body length, and "long"
// when the 6-byte header form is used.  The decoded fields follow, two
// spaces deeper; tags nested in a DefineSprite are two spaces deeper per
// level.  Common records: RECT "(xmin,xmax,ymin,ymax)"; MATRIX
// "[sx sy r0 r1 tx ty]" with scale and rotate terms as exact decimals;
// CXFORM "identity", "mult(r,g,b[,a])", "add(r,g,b[,a])" or both; colours
// "#rrggbb" or "#rrggbbaa"; strings in double quotes with \" \\ \xNN escapes.
//
// Decoded fields, per tag:
//   SetBackgroundColor  color #rrggbb
//   FrameLabel          label "a" [anchor 1]
//   PlaceObject         id N / depth N / matrix [...] [/ cxform ...]
//   PlaceObject2        flags 0xNN (move,character,matrix,cxform,ratio,name,
//                       clipdepth,clipactions) / depth N, then the present
//                       fields: id N, matrix [...], cxform ..., ratio N,
//                       name "x", clipdepth N, and the clip actions:
//                         clipactions reserved 0 events 0xNNNN (load,...)
//                         clipaction events 0xNNNN (...) size N [keycode K]
//                           code N bytes     (or the disassembled actions)
//                         clipactions end
//                       event flags have 4 hex digits below version 6, 8 from
//                       version 6; the size counts the key code byte.
//   RemoveObject        id N / depth N
//   RemoveObject2       depth N
//   Protect             nothing, or [reserved 0 /] password "..."
//   ExportAssets        count N / export id N name "x" (one per asset)
//   ImportAssets        url "x" / count N / import id N name "x"
//   DefineSprite        id N / frames N, then its tags one level deeper
//   DefineShape, DefineShape2, DefineShape3
//                       id N / bounds (...) / fillstyles N, each one of
//                         fill I solid #rrggbb[aa]
//                         fill I linear-gradient|radial-gradient matrix [...]
//                           stops N, then "stop RATIO #rrggbb[aa]" lines
//                         fill I tiled-bitmap|clipped-bitmap[-nosmooth] id N
//                           matrix [...]
//                       linestyles N / line I width W #rrggbb[aa]
//                       bits fill F line L
//                       the records, positions absolute:
//                         style [moveto X,Y] [fill0 I] [fill1 I] [line I]
//                               [newstyles, then the new arrays and bits]
//                         lineto X,Y
//                         curveto CX,CY X,Y     (control point, anchor)
//                         end
//   DefineMorphShape    id / startbounds / endbounds / offset N, the styles
//                       as above with "start -> end" pairs, then
//                       "startedges" and "endedges" with the records of each
//                       one level deeper.
//   Other decoders (bitmaps, actions, fonts and texts, ...) describe their
//   lines in their files.
//
// Exit status 0 for a well-formed file, 1 for a malformed one, 2 for a usage
// error, a file that cannot be read, or one that inflates past 256 MiB.  A
// malformed file gets one message on standard error, "tulo-dump: error at
// offset 0x001b: what is wrong", after what could be listed; notes that do
// not make the file malformed are "tulo-dump: warning at offset ...: ...".
#include "dump.hpp"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr size_t kPrefixSize = 8;        // signature, version, length
constexpr int kTwipsPerPixel = 20;
constexpr int kRateFractionBits = 8;     // frame rate: 8.8 fixed point
constexpr size_t kInflateChunk = 64 * 1024;

int fail(size_t offset, const std::string &message) {
  dump::error(offset, message);
  return 1;
}

bool readFile(const char *path, std::vector<uint8_t> &data) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  uint8_t buf[64 * 1024];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

struct Inflated {
  std::string error;       // empty on success
  bool pastLimit = false;  // the stream goes on after limit bytes
  size_t consumed = 0;     // bytes of data the stream took
};

// Inflates the zlib stream at data[kPrefixSize...] onto the end of file in
// steps of kInflateChunk, letting file grow to one byte past limit at most:
// that byte tells a stream that goes on from one that ends there.  The
// storage for it is reserved once, so the memory taken follows the bytes
// inflated, whatever the length field claims.
Inflated inflateBody(const std::vector<uint8_t> &data, size_t limit, std::vector<uint8_t> &file) {
  Inflated result;
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (inflateInit(&zs) != Z_OK) {
    result.error = "cannot start zlib";
    return result;
  }
  file.reserve(limit + 1);
  zs.next_in = const_cast<Bytef *>(data.data() + kPrefixSize);
  const size_t inSize = data.size() - kPrefixSize;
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

int dumpFile(const char *path) {
  std::vector<uint8_t> data;
  if (!readFile(path, data)) {
    std::cerr << "tulo-dump: cannot read " << path << ": " << strerror(errno) << '\n';
    return 2;
  }
  if (data.size() < kPrefixSize)
    return fail(data.size(), "truncated header: " + dump::byteCount(data.size()) +
                                 ", the signature and length need 8");
  const std::string signature(data.begin(), data.begin() + 3);
  const bool compressed = signature == "CWS";
  if (!compressed && signature != "FWS")
    return fail(0, "not an SWF file: signature " + dump::quoted(signature));
  const int version = data[3];
  const uint32_t length = uint32_t(data[4]) | uint32_t(data[5]) << 8 | uint32_t(data[6]) << 16 |
                          uint32_t(data[7]) << 24;
  std::cout << "signature " << signature << '\n'
            << "version " << version << '\n'
            << "length " << length << '\n';

  std::vector<uint8_t> file;   // the uncompressed file, prefix included
  if (compressed) {
    if (length < kPrefixSize)
      return fail(4, "length field " + std::to_string(length) + " is less than the 8-byte prefix");
    std::cout << "compressed " << data.size() - kPrefixSize << '\n';
    file.assign(data.begin(), data.begin() + kPrefixSize);
    const size_t limit = std::min<size_t>(length, dump::kMaxInflated);
    const Inflated inflated = inflateBody(data, limit, file);
    const size_t consumed = inflated.consumed;
    if (inflated.pastLimit && limit < length) {
      dump::error(kPrefixSize, "the file inflates to more than " + std::to_string(limit) +
                                   " bytes, the most tulo-dump reads (the length field says " +
                                   std::to_string(length) + ")");
      return 2;
    }
    if (inflated.pastLimit)
      return fail(kPrefixSize, "the file inflates to more than the " + std::to_string(length) +
                                   " bytes the length field gives");
    if (!inflated.error.empty()) return fail(kPrefixSize, inflated.error);
    if (file.size() != length)
      return fail(4, "the length field says " + std::to_string(length) +
                         " bytes but the file inflates to " + std::to_string(file.size()));
    if (kPrefixSize + consumed != data.size())
      dump::warn(kPrefixSize + consumed, dump::byteCount(data.size() - kPrefixSize - consumed) +
                                             " after the end of the zlib stream");
  } else {
    if (data.size() != length)
      return fail(4, "the length field says " + std::to_string(length) +
                         " bytes but the file has " + std::to_string(data.size()));
    file.swap(data);
  }

  dump::Reader body(file.data() + kPrefixSize, file.size() - kPrefixSize, kPrefixSize);
  const dump::Rect frame = dump::readRectFields(body);
  const unsigned rate = body.u16();
  const size_t framesOffset = body.fileOffset();
  const unsigned frames = body.u16();
  if (!body.ok())
    return fail(file.size(), "truncated header: the frame size, rate and frame count need more "
                             "than the " + dump::byteCount(file.size() - kPrefixSize) +
                             " after the prefix");
  std::cout << "frame " << dump::rectText(frame) << " twips "
            << pixels(int64_t(frame.xmax) - frame.xmin) << "x"
            << pixels(int64_t(frame.ymax) - frame.ymin) << " pixels\n"
            << "rate " << dump::fixedDecimal(rate, kRateFractionBits) << '\n'
            << "frames " << frames << '\n';

  dump::Context ctx{std::cout, version};
  int shown = 0;
  const bool ok = dump::dumpTags(body, ctx, &shown);
  std::cout.flush();
  if (!ok) return 1;
  if (unsigned(shown) != frames)
    dump::warn(framesOffset, "the header's frame count is " + std::to_string(frames) + " but " +
                                 std::to_string(shown) + " ShowFrame tags follow");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: tulo-dump FILE.swf\n"
                 "  lists the header and tags of a plain or compressed SWF file; a compressed\n"
                 "  file whose body inflates to more than 256 MiB is not listed\n";
    return 2;
  }
  try {
    return dumpFile(argv[1]);
  } catch (const std::bad_alloc &) {
    std::cerr << "tulo-dump: out of memory\n";
    return 2;
  }
}
