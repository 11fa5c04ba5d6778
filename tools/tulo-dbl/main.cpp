// tulo-dbl: converts a PNG or GIF image into a DBL file, the library's own
// lossless bitmap container, so that the conversion is done once ahead of
// time and a movie build only copies the ready tag body.
//
//   tulo-dbl input.png|input.gif [output.dbl]
//
// Without an output name the input's name with the extension ".dbl" is
// used.  --help prints the usage, --version the version.  Exit status 0 on success, 1 when the input cannot be read or
// converted or the output cannot be written, 2 on wrong usage.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include "blocks/dbl.h"
#include "libtulo.h"
}

namespace {

constexpr const char *kProgram = "tulo-dbl";
constexpr const char *kUsage = "usage: %s input.png|input.gif [output.dbl]\n";
constexpr int kDblLossless = 1;   // type byte: DefineBitsLossless
constexpr int kDblLossless2 = 2;  // DefineBitsLossless2
constexpr int kColorMapped = 3;

void reportError(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fprintf(stderr, "%s: ", kProgram);
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  va_end(ap);
}

std::string defaultOutput(const std::string &input) {
  const size_t slash = input.find_last_of('/');
  const size_t dot = input.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return input.substr(0, dot) + ".dbl";
  return input + ".dbl";
}

enum class Kind { Png, Gif, Other };

Kind sniff(const std::string &path, bool *opened) {
  FILE *f = fopen(path.c_str(), "rb");
  *opened = f != nullptr;
  if (!f) return Kind::Other;
  unsigned char b[8] = {0};
  const size_t n = fread(b, 1, sizeof b, f);
  fclose(f);
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n == 8 && memcmp(b, kPng, 8) == 0) return Kind::Png;
  if (n >= 6 && (memcmp(b, "GIF87a", 6) == 0 || memcmp(b, "GIF89a", 6) == 0)) return Kind::Gif;
  return Kind::Other;
}

void put32BE(std::vector<unsigned char> &out, unsigned long v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}
void put16LE(std::vector<unsigned char> &out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// "DB", 'l' (4-byte length), the type, the length, then the tag body
// without the character id.
std::vector<unsigned char> dblFile(SWFDBLBitmapData bitmap) {
  std::vector<unsigned char> payload;
  payload.push_back(bitmap->format);
  put16LE(payload, bitmap->width);
  put16LE(payload, bitmap->height);
  if (bitmap->format == kColorMapped) payload.push_back(bitmap->format2);
  payload.insert(payload.end(), bitmap->data, bitmap->data + bitmap->length);

  std::vector<unsigned char> file = {'D', 'B', 'l'};
  const bool alpha = SWFBlock_getType(SWFBLOCK(bitmap)) == SWF_DEFINELOSSLESS2;
  file.push_back(alpha ? kDblLossless2 : kDblLossless);
  put32BE(file, payload.size());
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      printf(kUsage, kProgram);
      return 0;
    }
    if (arg == "--version") {
      printf("%s %s\n", kProgram, Tulo_getVersion());
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      reportError("unknown option '%s'", arg.c_str());
      fprintf(stderr, kUsage, kProgram);
      return 2;
    }
    files.push_back(arg);
  }
  if (files.empty() || files.size() > 2) {
    fprintf(stderr, kUsage, kProgram);
    return 2;
  }
  Tulo_setErrorFunction(reportError);
  Tulo_setWarnFunction(reportError);
  const std::string input = files[0];
  const std::string output = files.size() == 2 ? files[1] : defaultOutput(input);

  bool opened = false;
  const Kind kind = sniff(input, &opened);
  if (!opened) {
    reportError("cannot open %s: %s", input.c_str(), strerror(errno));
    return 1;
  }
  if (kind == Kind::Other) {
    reportError("%s is not a PNG or GIF file", input.c_str());
    return 1;
  }
  SWFDBLBitmapData bitmap = kind == Kind::Png ? newSWFDBLBitmapData_fromPngFile(input.c_str())
                                              : newSWFDBLBitmapData_fromGifFile(input.c_str());
  if (!bitmap) {
    reportError("cannot convert %s: the %s image is corrupt, truncated or too large",
                input.c_str(), kind == Kind::Png ? "PNG" : "GIF");
    return 1;
  }
  const std::vector<unsigned char> file = dblFile(bitmap);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));

  FILE *out = fopen(output.c_str(), "wb");
  if (!out) {
    reportError("cannot create %s: %s", output.c_str(), strerror(errno));
    return 1;
  }
  const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
  if (fclose(out) != 0 || !written) {
    reportError("cannot write %s", output.c_str());
    remove(output.c_str());
    return 1;
  }
  return 0;
}
