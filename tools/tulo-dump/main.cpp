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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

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

int dumpPath(const char *path) {
  std::vector<uint8_t> data;
  if (!readFile(path, data)) {
    std::cerr << "tulo-dump: cannot read " << path << ": " << strerror(errno) << '\n';
    return 2;
  }
  return dump::dumpFile(data, std::cout, std::cerr);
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
    return dumpPath(argv[1]);
  } catch (const std::bad_alloc &) {
    std::cerr << "tulo-dump: out of memory\n";
    return 2;
  }
}
