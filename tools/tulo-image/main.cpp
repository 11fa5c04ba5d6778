// tulo-image -- makes a movie of images: one image per frame, or the frames
// of an animated GIF.
//
//   tulo-image [-o out.swf] [--size WxH] [--rate R] [-z] in.png|in.jpg|in.gif ...
//
// Each input is a PNG, JPEG, GIF or DBL file.  A still image shows for one
// frame; an animated GIF shows each of its frames for its delay, composed
// as browsers compose them (the frame's disposal method, its transparent
// colour, the logical screen, transparent where nothing was drawn).  Images
// stand at the top left corner of the stage at one pixel per pixel.
//
// The stage is as large as the largest image unless --size gives it; the
// rate is --rate, else for a movie with an animated GIF 100 divided by the
// greatest common divisor of its delays in hundredths of a second (at most
// 50 frames per second), else 1 frame per second.  -z compresses the body.
// The movie is written for version 6, to the first input's name with the
// extension .swf unless -o names a file ("-" is standard output).
//
// Only the library's public interface builds the movie: the bitmap
// constructors read the files (a composed GIF frame is handed over as a DBL
// file, the library's own lossless format, made here with zlib).
//
// Exit status: 0 when the movie was written; 1 when an input cannot be read
// or converted or the movie cannot be written (no file is left then); 2 for
// a bad command line.
#include <gif_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "libtulo.h"

namespace {

constexpr const char *kProgram = "tulo-image";
constexpr const char *kUsage =
    "usage: tulo-image [-o out.swf] [--size WxH] [--rate R] [-z] in.png|in.jpg|in.gif ...\n"
    "  makes a movie that shows each image for a frame, and an animated GIF's\n"
    "  frames for their delays; -o - writes the movie to standard output\n";

enum ExitStatus { kOk = 0, kFailed = 1, kBadUsage = 2 };

constexpr int kVersion = 6;               // compressed files need 6
constexpr int kCompressionLevel = 9;
constexpr double kMaxRate = 255.99;       // 8.8 fixed point
constexpr int kMaxGifRate = 50;           // browsers hold frames 2 hundredths at least
constexpr int kHundredths = 100;
// A delay of 0 (or 1) hundredth: browsers show such frames for a tenth.
constexpr int kShortestDelay = 2;
constexpr int kDefaultDelay = 10;
constexpr int kMaxSide = 65535;           // bitmap sides are 16-bit
constexpr int kMaxFrames = 65535;

using Bytes = std::vector<unsigned char>;

int gErrors = 0;

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void fail(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fprintf(stderr, "%s: ", kProgram);
  vfprintf(stderr, fmt, ap);
  fputc('\n', stderr);
  va_end(ap);
}

// The library's messages: printed, errors counted, and the library goes on.
void onLibraryMessage(const char *message, void *isError) {
  if (isError) ++gErrors;
  fprintf(stderr, "%s: %s%s\n", kProgram, isError ? "" : "warning: ", message);
}

struct Options {
  std::string output;
  bool hasSize = false;
  double width = 0, height = 0;
  bool hasRate = false;
  double rate = 0;
  bool compress = false;
  std::vector<std::string> inputs;
};

bool parseNumber(const std::string &text, double *value) {
  if (text.empty()) return false;
  char *end = nullptr;
  errno = 0;
  const double v = strtod(text.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool parseSize(const std::string &text, double *w, double *h) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && *w > 0 &&
         *h > 0 && *w <= kMaxSide && *h <= kMaxSide;
}

// kOk, or the exit status after the message (or the help text).
int parseArgs(int argc, char **argv, Options *o, bool *done) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    const size_t eq = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      if (arg != "--size" && arg != "--rate") {
        fail("unknown option '%s'", argv[i]);
        return kBadUsage;
      }
    } else if (arg == "-o" || arg == "--size" || arg == "--rate") {
      if (i + 1 >= argc) {
        fail("option %s needs a value", arg.c_str());
        return kBadUsage;
      }
      value = argv[++i];
    }
    if (arg == "-h" || arg == "--help") {
      fputs(kUsage, stdout);
      *done = true;
      return kOk;
    } else if (arg == "--version") {
      printf("%s %s\n", kProgram, Tulo_getVersion());
      *done = true;
      return kOk;
    } else if (arg == "-o") {
      if (value.empty()) {
        fail("-o needs a file name");
        return kBadUsage;
      }
      o->output = value;
    } else if (arg == "--size") {
      if (!parseSize(value, &o->width, &o->height)) {
        fail("--size takes WIDTHxHEIGHT in pixels, each above 0 and at most %d, not '%s'",
             kMaxSide, value.c_str());
        return kBadUsage;
      }
      o->hasSize = true;
    } else if (arg == "--rate") {
      if (!parseNumber(value, &o->rate) || o->rate <= 0 || o->rate > kMaxRate) {
        fail("--rate takes frames per second above 0 and at most %g, not '%s'", kMaxRate,
             value.c_str());
        return kBadUsage;
      }
      o->hasRate = true;
    } else if (arg == "-z") {
      o->compress = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      fail("unknown option '%s'", arg.c_str());
      return kBadUsage;
    } else {
      o->inputs.push_back(arg);
    }
  }
  if (o->inputs.empty()) {
    fail("no image given");
    fputs(kUsage, stderr);
    return kBadUsage;
  }
  return kOk;
}

// in.png -> in.swf, in the input's folder.
std::string defaultOutput(const std::string &input) {
  const size_t slash = input.find_last_of('/');
  const size_t dot = input.find_last_of('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (dot != std::string::npos && dot > nameStart) return input.substr(0, dot) + ".swf";
  return input + ".swf";
}

bool readFile(const std::string &path, Bytes *data) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) {
    fail("cannot read '%s': %s", path.c_str(), strerror(errno));
    return false;
  }
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) data->insert(data->end(), buf, buf + n);
  const bool bad = ferror(f);
  const int err = errno;
  fclose(f);
  if (bad) fail("cannot read '%s': %s", path.c_str(), strerror(err));
  return !bad;
}

bool isGif(const Bytes &d) {
  return d.size() >= 6 && (memcmp(d.data(), "GIF87a", 6) == 0 || memcmp(d.data(), "GIF89a", 6) == 0);
}

// --- animated GIF frames ------------------------------------------------------

struct Memory {
  const Bytes *data;
  size_t pos;
};

int readMemory(GifFileType *gif, GifByteType *buffer, int count) {
  Memory *m = static_cast<Memory *>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), m->data->size() - m->pos);
  memcpy(buffer, m->data->data() + m->pos, n);
  m->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  void operator()(GifFileType *gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

struct Rgba {
  unsigned char r = 0, g = 0, b = 0, a = 0;
};

// A composed frame: the logical screen's pixels and how long they show.
struct GifFrame {
  std::vector<Rgba> pixels;
  int delay = kDefaultDelay;   // hundredths of a second
};

// Reads the GIF whole; frames stay empty (and the library converts the file)
// for a GIF of one image.  False after a message when it cannot be read.
bool gifFrames(const std::string &path, const Bytes &data, int *width, int *height,
               std::vector<GifFrame> *frames) {
  Memory memory{&data, 0};
  int error = 0;
  GifPtr gif(DGifOpen(&memory, readMemory, &error));
  if (!gif || DGifSlurp(gif.get()) != GIF_OK) {
    fail("cannot read the GIF '%s': %s", path.c_str(),
         GifErrorString(gif ? gif->Error : error) ? GifErrorString(gif ? gif->Error : error)
                                                  : "unknown error");
    return false;
  }
  if (gif->ImageCount <= 1) return true;
  const int w = gif->SWidth, h = gif->SHeight;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    fail("the GIF '%s' has a logical screen of %dx%d pixels", path.c_str(), w, h);
    return false;
  }
  *width = w;
  *height = h;
  std::vector<Rgba> canvas(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage &image = gif->SavedImages[i];
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.DelayTime = 0;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), i, &gcb);
    const ColorMapObject *map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) {
      fail("frame %d of the GIF '%s' has no colour table", i + 1, path.c_str());
      return false;
    }
    const std::vector<Rgba> before = canvas;
    const GifImageDesc &d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int cx = d.Left + x, cy = d.Top + y;
        if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
        const int index = image.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (index == gcb.TransparentColor || index >= map->ColorCount) continue;
        const GifColorType &c = map->Colors[index];
        canvas[static_cast<size_t>(cy) * w + cx] = Rgba{c.Red, c.Green, c.Blue, 255};
      }
    }
    GifFrame frame;
    frame.pixels = canvas;
    frame.delay = gcb.DelayTime < kShortestDelay ? kDefaultDelay : gcb.DelayTime;
    frames->push_back(std::move(frame));
    // What the next frame is drawn over.
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(h, d.Top + d.Height); ++y)
        for (int x = std::max(0, d.Left); x < std::min(w, d.Left + d.Width); ++x)
          canvas[static_cast<size_t>(y) * w + x] = Rgba{};
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  return true;
}

void put16LE(Bytes &out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// The frame as a DBL file: "DB", 'l' (a 4-byte length), type 2
// (DefineBitsLossless2), the big-endian payload length, then the payload:
// format 5 (32-bit ARGB, alpha premultiplied), width, height, and the
// zlib-compressed pixels.
bool dblOf(const GifFrame &frame, int width, int height, Bytes *file) {
  constexpr int kDirect32 = 5;
  constexpr int kLossless2 = 2;
  Bytes argb;
  argb.reserve(frame.pixels.size() * 4);
  for (const Rgba &p : frame.pixels) {
    argb.push_back(p.a);
    argb.push_back(static_cast<unsigned char>(p.r * p.a / 255));
    argb.push_back(static_cast<unsigned char>(p.g * p.a / 255));
    argb.push_back(static_cast<unsigned char>(p.b * p.a / 255));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(argb.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, argb.data(), static_cast<uLong>(argb.size()),
                kCompressionLevel) != Z_OK)
    return false;
  packed.resize(packedSize);
  Bytes payload = {kDirect32};
  put16LE(payload, static_cast<unsigned>(width));
  put16LE(payload, static_cast<unsigned>(height));
  payload.insert(payload.end(), packed.begin(), packed.end());
  *file = {'D', 'B', 'l', kLossless2};
  for (int shift = 24; shift >= 0; shift -= 8)
    file->push_back(static_cast<unsigned char>(payload.size() >> shift));
  file->insert(file->end(), payload.begin(), payload.end());
  return true;
}

// --- the movie ---------------------------------------------------------------------

// One bitmap and the movie frames it shows for.
struct Shown {
  SWFBitmap bitmap = nullptr;
  int delay = 0;    // hundredths of a second, 0 for a still image
};

// Everything the bitmaps read when the movie is written, released after it.
struct Inputs {
  std::vector<std::unique_ptr<Bytes>> bytes;
  std::vector<SWFInput> inputs;
  std::vector<SWFBitmap> bitmaps;
  ~Inputs() {
    for (SWFBitmap b : bitmaps) destroySWFBitmap(b);
    for (SWFInput i : inputs) destroySWFInput(i);
  }
  SWFBitmap bitmap(Bytes data) {
    bytes.push_back(std::make_unique<Bytes>(std::move(data)));
    Bytes &kept = *bytes.back();
    inputs.push_back(newSWFInput_buffer(kept.data(), static_cast<int>(kept.size())));
    SWFBitmap b = newSWFBitmap_fromInput(inputs.back());
    if (b) bitmaps.push_back(b);
    return b;
  }
};

bool loadImages(const Options &o, Inputs &store, std::vector<Shown> *shown, int *width,
                int *height) {
  for (const std::string &path : o.inputs) {
    Bytes data;
    if (!readFile(path, &data)) return false;
    std::vector<GifFrame> frames;
    int w = 0, h = 0;
    if (isGif(data) && !gifFrames(path, data, &w, &h, &frames)) return false;
    if (frames.empty()) {
      const int errorsBefore = gErrors;
      SWFBitmap b = store.bitmap(std::move(data));
      if (!b || gErrors != errorsBefore) {
        fail("cannot convert '%s' (a PNG, JPEG, GIF or DBL file)", path.c_str());
        return false;
      }
      *width = std::max(*width, SWFBitmap_getWidth(b));
      *height = std::max(*height, SWFBitmap_getHeight(b));
      shown->push_back({b, 0});
      continue;
    }
    *width = std::max(*width, w);
    *height = std::max(*height, h);
    for (const GifFrame &frame : frames) {
      Bytes dbl;
      SWFBitmap b = dblOf(frame, w, h, &dbl) ? store.bitmap(std::move(dbl)) : nullptr;
      if (!b) {
        fail("cannot convert a frame of '%s'", path.c_str());
        return false;
      }
      shown->push_back({b, frame.delay});
    }
  }
  return true;
}

double rateFor(const std::vector<Shown> &shown) {
  int divisor = 0;
  for (const Shown &s : shown)
    if (s.delay > 0) divisor = std::gcd(divisor, s.delay);
  if (divisor == 0) return 1;
  return std::min(static_cast<double>(kMaxGifRate), static_cast<double>(kHundredths) / divisor);
}

// Movie frames for a delay at the rate: at least one.
int framesFor(int delay, double rate) {
  if (delay <= 0) return 1;
  return std::max(1, static_cast<int>(std::lround(delay * rate / kHundredths)));
}

bool writeOutput(const std::string &path, SWFOutput file) {
  const bool toStdout = path == "-";
  FILE *out = toStdout ? stdout : fopen(path.c_str(), "wb");
  if (!out) {
    fail("cannot write '%s': %s", path.c_str(), strerror(errno));
    return false;
  }
  SWFOutput_writeToMethod(file, fileOutputMethod, out);
  bool bad = ferror(out) != 0;
  if (toStdout ? fflush(out) != 0 : fclose(out) != 0) bad = true;
  if (bad) {
    fail("cannot write '%s': %s", path.c_str(), strerror(errno));
    if (!toStdout) remove(path.c_str());
  }
  return !bad;
}

}  // namespace

int main(int argc, char **argv) {
  Options o;
  bool done = false;
  const int status = parseArgs(argc, argv, &o, &done);
  if (status != kOk || done) return status;
  if (o.output.empty()) o.output = defaultOutput(o.inputs.front());
  for (const std::string &input : o.inputs) {
    if (input == o.output) {
      fail("the movie would replace the image '%s'; name another file with -o", input.c_str());
      return kBadUsage;
    }
  }

  static char isError = 1;
  Tulo_setErrorMessageHandler(onLibraryMessage, &isError);
  Tulo_setWarnMessageHandler(onLibraryMessage, nullptr);
  Tulo_useSWFVersion(kVersion);

  Inputs store;
  std::vector<Shown> shown;
  int width = 0, height = 0;
  if (!loadImages(o, store, &shown, &width, &height)) return kFailed;
  const double rate = o.hasRate ? o.rate : rateFor(shown);
  long frames = 0;
  for (const Shown &s : shown) frames += framesFor(s.delay, rate);
  if (frames > kMaxFrames) {
    fail("the movie would have %ld frames; a movie holds at most %d", frames, kMaxFrames);
    return kFailed;
  }

  SWFMovie movie = newSWFMovieWithVersion(kVersion);
  SWFMovie_setDimension(movie, static_cast<float>(o.hasSize ? o.width : width),
                        static_cast<float>(o.hasSize ? o.height : height));
  SWFMovie_setRate(movie, static_cast<float>(rate));
  SWFDisplayItem previous = nullptr;
  for (const Shown &s : shown) {
    if (previous) SWFMovie_remove(movie, previous);
    previous = SWFMovie_add(movie, SWFBLOCK(s.bitmap));
    for (int i = framesFor(s.delay, rate); i > 0; --i) SWFMovie_nextFrame(movie);
  }
  // Built in memory first, so that a failure leaves no file behind.
  SWFOutput file = SWFMovie_toOutput(movie, o.compress ? kCompressionLevel : -1);
  destroySWFMovie(movie);
  bool ok = gErrors == 0;
  if (!ok) fail("the movie could not be built");
  if (ok) ok = writeOutput(o.output, file);
  destroySWFOutput(file);
  return ok ? kOk : kFailed;
}
