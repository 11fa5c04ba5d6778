// tulo-dump -- lists the header and the tags of an SWF file.
//
// Usage: tulo-dump [--brief] [--header] [--hex] [--tag NAME[,NAME...]] FILE.swf
//
//   --brief    one line per tag: the tag lines without the decoded fields
//   --header   the header only (signature, version, lengths, frame, rate,
//              frame count)
//   --hex      each listed tag's body in hex too, 16 bytes to a line:
//              "hex 0010 0a 0b ...", the offset counted in the body
//   --tag T    only the tags named (DefineShape3, doaction: any case) or
//              numbered (26); again, or a comma list, for more; tags inside
//              a DefineSprite are listed or left out on their own
//   --help, --version
//
// Reads a plain (FWS), zlib-compressed (CWS) or LZMA-compressed (ZWS) file
// on its own, with plain C++, zlib and liblzma, and writes one item per line
// on standard output.  A compressed file is inflated in steps up to its
// length field or 256 MiB, whichever is less; a body that inflates to more
// than 256 MiB is not listed.  Fields are separated by single spaces; offsets are "0x" and at
// least four hex digits, counted in the uncompressed file (the 8-byte prefix
// included); lengths, ids, depths and coordinates are decimal, coordinates
// in twips.
//
//   signature FWS                      FWS plain, CWS or ZWS compressed
//   version 5
//   length 29                          the length field (uncompressed size)
//   compressed 21                      CWS: bytes of zlib data, ZWS: bytes of
//                                      LZMA data and "lzma"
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
// "[scale SX SY rotate R0 R1 translate TX TY]" with the scale and rotate
// terms as exact decimals;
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
// Besides the fields, every character id that a tag places, removes,
// exports or refers to (button records, bitmap fills, sound and font tags)
// must be defined by a tag before it (or imported): one that is not, and an
// id defined twice, are noted as warnings.
//
// Exit status 0 for a well-formed file, 1 for a malformed one, one that
// cannot be read or one that inflates past 256 MiB, 2 for a usage error.  A
// malformed tag gets a message on standard error, "tulo-dump: error at
// offset 0x001b: what is wrong", and the listing goes on with the next tag
// when its length allows; what a player gets past (code without an End
// action, bytes after the End tag, a frame count that the frames do not
// match, an undefined id) is a warning, "tulo-dump: warning at offset ...:
// ...", and leaves the status 0.
#include "dump.hpp"
#include "libtulo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

constexpr const char *kUsage =
    "usage: tulo-dump [--brief] [--header] [--hex] [--tag NAME[,NAME...]] FILE.swf\n"
    "  lists the header and tags of a plain, zlib- or LZMA-compressed SWF file;\n"
    "  --brief one line per tag, --header the header only, --hex the tag bodies in\n"
    "  hex as well, --tag only the tags named (or numbered); a compressed file whose\n"
    "  body inflates to more than 256 MiB is not listed\n";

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

int usageError(const std::string &message) {
  std::cerr << "tulo-dump: " << message << '\n' << kUsage;
  return kBadUsage;
}

// kOk with the file's path, or the exit status (after the help, the version
// or a message).
int parseArgs(int argc, char **argv, dump::Options &options, std::string &path, bool &done) {
  bool sawFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      done = true;
      return kOk;
    } else if (arg == "--version") {
      std::cout << "tulo-dump " << TULO_VERSION_STRING << '\n';
      done = true;
      return kOk;
    } else if (arg == "--brief") {
      options.brief = true;
    } else if (arg == "--header") {
      options.headerOnly = true;
    } else if (arg == "--hex") {
      options.hex = true;
    } else if (arg == "--tag" || arg.compare(0, 6, "--tag=") == 0) {
      std::string names;
      if (arg == "--tag") {
        if (i + 1 >= argc) return usageError("--tag needs a tag name");
        names = argv[++i];
      } else {
        names = arg.substr(6);
      }
      size_t start = 0;
      do {
        const size_t comma = names.find(',', start);
        const std::string name = names.substr(start, comma == std::string::npos ? comma : comma - start);
        const int code = dump::tagCode(name);
        if (code < 0) return usageError("--tag: no tag is named '" + name + "'");
        options.tags.insert(code);
        start = comma == std::string::npos ? comma : comma + 1;
      } while (start != std::string::npos);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option '" + arg + "'");
    } else if (sawFile) {
      return usageError("one file at a time, not '" + path + "' and '" + arg + "'");
    } else {
      path = arg;
      sawFile = true;
    }
  }
  if (!sawFile) return usageError("no file given");
  return kOk;
}

}  // namespace

int main(int argc, char **argv) {
  dump::Options options;
  std::string path;
  bool done = false;
  const int status = parseArgs(argc, argv, options, path, done);
  if (status != kOk || done) return status;
  try {
    std::vector<uint8_t> data;
    if (!readFile(path.c_str(), data)) {
      std::cerr << "tulo-dump: cannot read " << path << ": " << strerror(errno) << '\n';
      return kFailed;
    }
    return dump::dumpFile(data, std::cout, std::cerr, options);
  } catch (const std::bad_alloc &) {
    std::cerr << "tulo-dump: out of memory\n";
    return kFailed;
  }
}
