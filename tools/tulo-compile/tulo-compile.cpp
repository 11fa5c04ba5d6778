// tulo-compile -- compiles a script into a one-frame movie that runs it.
//
//   tulo-compile [-v 4|5|6] [-o out.swf] [-z] [--size WxH] [--rate R] script.as
//
// The script is compiled with compileSWFActionCode for the chosen version
// (5 by default; version 4 selects the SWF4 dialect) and put into the first
// frame of a movie of that version.  Without -o the movie is written next to
// the script, under the script's name with the extension .swf.  A script
// named "-" is read from standard input, and its movie goes to standard
// output unless -o names a file; "-o -" writes to standard output.  -z
// compresses the body, which players read from version 6 on: without -v it
// makes the movie version 6 at least, and with -v 4 or 5 it is refused.
//
// Exit status: 0 when the movie was written; 1 when the script cannot be
// read or does not compile, or the movie cannot be written (nothing is
// written then); 2 for a bad command line.  Every message goes to standard
// error; the compiler's messages show the line and a caret under the place.
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include "libtulo.h"
}

namespace {

constexpr const char *kUsage =
    "usage: tulo-compile [-v 4|5|6] [-o out.swf] [--size WxH] [--rate R] script.as\n"
    "       tulo-compile [options] -z script.as   compressed (version 6 at least)\n"
    "  script \"-\" reads standard input, -o - writes standard output;\n"
    "  --version prints the version\n";

constexpr const char *kStandardStream = "-";
// Compressed bodies: zlib at its best level; players read them from 6 on.
constexpr int kCompressionLevel = 9;
constexpr int kFirstCompressedVersion = 6;

enum ExitStatus { kOk = 0, kFailed = 1, kBadUsage = 2 };

// The frame rate is stored as 8.8 fixed point and the frame size as twips
// in a signed RECT field; these bounds keep both in range.
constexpr double kMaxRate = 255.99;
constexpr double kMaxPixels = 100000;

struct Options {
  int version = 5;
  bool versionGiven = false;
  bool compress = false;
  std::string output;
  bool hasSize = false;
  double width = 0, height = 0;
  bool hasRate = false;
  double rate = 0;
  std::string script;
};

int gErrors = 0;

void vreport(const char *prefix, const char *fmt, va_list ap) {
  fputs(prefix, stderr);
  vfprintf(stderr, fmt, ap);
  size_t n = strlen(fmt);
  if (n == 0 || fmt[n - 1] != '\n') fputc('\n', stderr);
}

// The library's messages: printed, counted, and the library goes on.
void onError(const char *fmt, ...) {
  ++gErrors;
  va_list ap;
  va_start(ap, fmt);
  vreport("", fmt, ap);
  va_end(ap);
}

void onWarning(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vreport("warning: ", fmt, ap);
  va_end(ap);
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void fail(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vreport("tulo-compile: ", fmt, ap);
  va_end(ap);
}

// A whole-string decimal number, or false.
bool parseNumber(const char *text, double *value) {
  if (!*text) return false;
  char *end = nullptr;
  errno = 0;
  double v = strtod(text, &end);
  if (errno || *end || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool parseSize(const std::string &text, double *w, double *h) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  std::string a = text.substr(0, x), b = text.substr(x + 1);
  if (!parseNumber(a.c_str(), w) || !parseNumber(b.c_str(), h)) return false;
  return *w > 0 && *h > 0 && *w <= kMaxPixels && *h <= kMaxPixels;
}

// Returns kOk, or the exit status after reporting the fault.
int parseArgs(int argc, char **argv, Options *o) {
  bool sawScript = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool takesValue = arg == "-v" || arg == "-o" || arg == "--size" || arg == "--rate";
    size_t eq = arg.find('=');
    if (!takesValue && arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);  // --size=WxH, --rate=R
      arg = arg.substr(0, eq);
      if (arg != "--size" && arg != "--rate") {
        fail("unknown option '%s'", argv[i]);
        return kBadUsage;
      }
    } else if (takesValue) {
      if (i + 1 >= argc) {
        fail("option %s needs a value", arg.c_str());
        return kBadUsage;
      }
      value = argv[++i];
    }

    if (arg == "-h" || arg == "--help") {
      fputs(kUsage, stdout);
      exit(kOk);
    } else if (arg == "--version") {
      printf("tulo-compile %s\n", Tulo_getVersion());
      exit(kOk);
    } else if (arg == "-z") {
      o->compress = true;
    } else if (arg == "-v") {
      if (value != "4" && value != "5" && value != "6") {
        fail("-v takes 4, 5 or 6, not '%s'", value.c_str());
        return kBadUsage;
      }
      o->version = value[0] - '0';
      o->versionGiven = true;
    } else if (arg == "-o") {
      if (value.empty()) {
        fail("-o needs a file name");
        return kBadUsage;
      }
      o->output = value;
    } else if (arg == "--size") {
      if (!parseSize(value, &o->width, &o->height)) {
        fail("--size takes WIDTHxHEIGHT in pixels, each above 0 and at most %g, not '%s'",
             kMaxPixels, value.c_str());
        return kBadUsage;
      }
      o->hasSize = true;
    } else if (arg == "--rate") {
      if (!parseNumber(value.c_str(), &o->rate) || o->rate <= 0 || o->rate > kMaxRate) {
        fail("--rate takes frames per second above 0 and at most %g, not '%s'", kMaxRate,
             value.c_str());
        return kBadUsage;
      }
      o->hasRate = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      fail("unknown option '%s'", arg.c_str());
      return kBadUsage;
    } else {
      if (sawScript) {
        fail("one script at a time, not '%s' and '%s'", o->script.c_str(), arg.c_str());
        return kBadUsage;
      }
      o->script = arg;
      sawScript = true;
    }
  }
  if (!sawScript) {
    fail("no script given");
    fputs(kUsage, stderr);
    return kBadUsage;
  }
  if (o->compress && o->version < kFirstCompressedVersion) {
    if (o->versionGiven) {
      fail("-z writes a compressed movie, which players read from version %d on, not %d",
           kFirstCompressedVersion, o->version);
      return kBadUsage;
    }
    o->version = kFirstCompressedVersion;
  }
  return kOk;
}

// script.as -> script.swf, in the script's folder.
std::string defaultOutput(const std::string &script) {
  size_t slash = script.find_last_of('/');
  size_t dot = script.find_last_of('.');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (dot != std::string::npos && dot > nameStart) return script.substr(0, dot) + ".swf";
  return script + ".swf";
}

// The whole file, or false after reporting why not.
bool readScript(const std::string &path, std::string *text) {
  const bool fromStdin = path == kStandardStream;
  FILE *f = fromStdin ? stdin : fopen(path.c_str(), "rb");
  if (!f) {
    fail("cannot read '%s': %s", path.c_str(), strerror(errno));
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  bool bad = ferror(f);
  int err = errno;
  if (!fromStdin) fclose(f);
  if (bad) {
    fail("cannot read '%s': %s", path.c_str(), strerror(err));
    return false;
  }
  // The compiler reads the script up to its first zero byte; the rest would
  // vanish without a word.
  size_t zero = text->find('\0');
  if (zero != std::string::npos) {
    fail("'%s' holds a zero byte at offset %zu; a script is text", path.c_str(), zero);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  int status = parseArgs(argc, argv, &o);
  if (status != kOk) return status;
  if (o.output.empty() && o.script == kStandardStream) o.output = kStandardStream;
  if (o.output.empty()) {
    o.output = defaultOutput(o.script);
    if (o.output == o.script) {
      fail("the movie would replace the script '%s'; name another file with -o",
           o.script.c_str());
      return kBadUsage;
    }
  }

  std::string script;
  if (!readScript(o.script, &script)) return kFailed;

  Tulo_setErrorFunction(onError);
  Tulo_setWarnFunction(onWarning);
  Tulo_useSWFVersion(o.version);

  SWFAction action = compileSWFActionCode(script.c_str());
  if (!action || gErrors) {
    if (action) destroySWFBlock(SWFBLOCK(action));
    fail("'%s' did not compile", o.script.c_str());
    return kFailed;
  }

  SWFMovie movie = newSWFMovieWithVersion(o.version);
  if (o.hasSize) SWFMovie_setDimension(movie, float(o.width), float(o.height));
  if (o.hasRate) SWFMovie_setRate(movie, float(o.rate));
  SWFMovie_add(movie, SWFBLOCK(action));  // the movie's block list owns it now
  SWFMovie_nextFrame(movie);

  // Build the file in memory first, so that a failure leaves no file behind.
  SWFOutput file = SWFMovie_toOutput(movie, o.compress ? kCompressionLevel : -1);
  destroySWFMovie(movie);
  if (gErrors) {
    destroySWFOutput(file);
    fail("the movie for '%s' could not be built", o.script.c_str());
    return kFailed;
  }
  const bool toStdout = o.output == kStandardStream;
  FILE *out = toStdout ? stdout : fopen(o.output.c_str(), "wb");
  if (!out) {
    fail("cannot write '%s': %s", o.output.c_str(), strerror(errno));
    destroySWFOutput(file);
    return kFailed;
  }
  SWFOutput_writeToMethod(file, fileOutputMethod, out);
  destroySWFOutput(file);
  bool writeFailed = ferror(out) != 0;
  if ((toStdout ? fflush(out) : fclose(out)) != 0) writeFailed = true;
  if (writeFailed) {
    fail("cannot write '%s': %s", o.output.c_str(), strerror(errno));
    if (!toStdout) remove(o.output.c_str());
    return kFailed;
  }
  return kOk;
}
