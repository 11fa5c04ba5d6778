// api_fuzz: libFuzzer target for sequences of calls of the C interface.
// The input is a program: each step's first byte picks an operation (make
// a shape, draw into it, add a fill, a gradient, a bitmap, a morph, a clip,
// place a character, move or mask an item, attach an action, a text, a text
// field, a button, a sound, a stream, an export or an import, close a frame, change
// the version or the scale, write the movie ...), the next bytes its
// arguments and which of the objects made so far it applies to.  Error and
// warning handlers return, so every report is followed by more calls.
//
// Oracles: every file written is read back by tulo-dump's reader, which
// must list it without an error or a warning (the first file of each movie;
// a movie written again repeats its tags behind a second end tag, and only
// has to be accepted); every tag's length field must match its bytes
// (tulo-dump reads every body to its end); SWFMovie_output's count must be
// the bytes sent.  Nothing may crash, leak or read out of bounds, and the
// objects are released as the interface's ownership rules say.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dump.hpp"
#include "fontfixtures.hpp"
#include "fuzzcheck.hpp"

extern "C" {
#include "blocks/block.h"
}

namespace {

// --- the input as a source of choices ---------------------------------------

class Choices {
 public:
  Choices(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  unsigned byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  unsigned u16() { unsigned lo = byte(); return lo | byte() << 8; }
  bool flag() { return byte() & 1; }
  // An index below n (n > 0).
  size_t pick(size_t n) { return n <= 256 ? byte() % n : u16() % n; }
  // Small values mostly, and the values at the edges of the fields.
  int integer() {
    static const int kEdges[] = {0, 1, -1, 2, 255, 256, 65535, 65536, -65536, 32767, -32768,
                                 131071, -131072, 1 << 24, -(1 << 24), 1 << 30,
                                 std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const unsigned b = byte();
    if (b < 32) return kEdges[b % (sizeof kEdges / sizeof kEdges[0])];
    if (b < 128) return int(b) - 80;
    return int16_t(u16());
  }
  // A twip coordinate: an integer within 2^22, far past the 17 bits of an
  // edge (a longer edge is cut into pieces, which the unit tests cover at
  // the far end of the int range; here it would only slow the runs).
  int coordinate() {
    const int v = integer();
    return v > (1 << 22) ? 1 << 22 : v < -(1 << 22) ? -(1 << 22) : v;
  }
  float real() {
    static const float kEdges[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 100.0f, -100.0f, 1e-6f,
                                   16384.0f, -16384.0f, 32768.0f, 1e6f, -1e6f, 1e9f, 1e20f,
                                   3.4e38f, -3.4e38f, std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN(), 360.0f, 45.0f,
                                   6553.5f, 1638.4f};
    const unsigned b = byte();
    if (b < 48) return kEdges[b % (sizeof kEdges / sizeof kEdges[0])];
    return float(int16_t(u16())) / float(1 + (b & 15));
  }
  // A distance in user units for drawing: as real(), but what lies between
  // 10^5 and 3 * 10^9 (long edges cut into many pieces, linear work the unit
  // tests cover: a circle of 10^9 twips is a million curves) becomes 10^5;
  // larger values, which the operations refuse at either scale (past 2^31
  // twips), and the values that are no numbers pass as they are.
  float length() {
    const float v = real();
    const float m = std::fabs(v);
    if (m > 1e5f && m < 3e9f) return v > 0 ? 1e5f : -1e5f;
    return v;
  }
  // An arc's angle: as real(), within 100 turns.  The interface takes up to
  // 2^24 degrees, a sweep of some 650,000 curves in one call: linear work,
  // which the unit tests cover, and which here only slows the runs.
  float angle() {
    const float a = real();
    return a > 36000.0f ? 36000.0f : a < -36000.0f ? -36000.0f : a;
  }
  // A short string: a fixed word, or bytes of the input (any bytes but 0).
  std::string text() {
    static const char *kWords[] = {"", "a", "AB", "name", "caf\xC3\xA9", "\xFF\xFE", "lib.swf",
                                   "http://x/y.swf", "ABCABCABCA"};
    const unsigned b = byte();
    if (b < 128) return kWords[b % (sizeof kWords / sizeof kWords[0])];
    std::string s;
    for (unsigned n = b & 31; n > 0 && more(); --n) {
      const char c = char(byte());
      if (c) s += c;
    }
    if (b & 32) s.append(300, 'A');  // past the 255 bytes of a counted name
    return s;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t pos_ = 0;
};

// --- inputs the program draws on --------------------------------------------

void putBE16(std::vector<uint8_t> &b, unsigned v) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); }
void putLE16(std::vector<uint8_t> &b, unsigned v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }

// A DBL file of a w × h bitmap, format 5 (32-bit pixels), DefineBitsLossless2.
std::vector<uint8_t> dblFile(unsigned w, unsigned h) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37);
  uLongf n = compressBound(uLong(pixels.size()));
  std::vector<uint8_t> z(n);
  compress2(z.data(), &n, pixels.data(), uLong(pixels.size()), 9);
  std::vector<uint8_t> f = {'D', 'B', 'L', 2};
  putBE16(f, unsigned(5 + n));
  f.push_back(5);
  putLE16(f, w);
  putLE16(f, h);
  f.insert(f.end(), z.begin(), z.begin() + n);
  return f;
}

// A JPEG's segments up to the scan (the library reads no further than the
// markers): SOI, a quantisation table, a baseline frame of w × h, a Huffman
// table, the scan header, some entropy-coded bytes, EOI.
std::vector<uint8_t> jpegFile(unsigned w, unsigned h) {
  std::vector<uint8_t> f = {0xFF, 0xD8};
  auto segment = [&](uint8_t marker, std::vector<uint8_t> data) {
    f.push_back(0xFF);
    f.push_back(marker);
    putBE16(f, unsigned(data.size() + 2));
    f.insert(f.end(), data.begin(), data.end());
  };
  std::vector<uint8_t> dqt(65, 1);
  dqt[0] = 0;
  segment(0xDB, dqt);
  segment(0xC0, {8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 1, 0x11, 0});
  std::vector<uint8_t> dht(17, 0);
  dht[1] = 1;
  dht.push_back(0);
  segment(0xC4, dht);
  segment(0xDA, {1, 1, 0, 0, 63, 0});
  for (int i = 0; i < 16; ++i) f.push_back(uint8_t(i * 11));
  f.push_back(0xFF);
  f.push_back(0xD9);
  return f;
}

// The zlib-compressed alpha plane of a w × h JPEG, one byte per pixel (the
// caller's part of the bargain: the library copies it as it is).
std::vector<uint8_t> alphaPlane(unsigned w, unsigned h, unsigned alpha) {
  const std::vector<uint8_t> plane(size_t(w) * h, uint8_t(alpha));
  uLongf n = compressBound(uLong(plane.size()));
  std::vector<uint8_t> z(n);
  compress2(z.data(), &n, plane.data(), uLong(plane.size()), 9);
  z.resize(n);
  return z;
}

// count MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz, stereo: 417 bytes.
std::vector<uint8_t> mp3File(int count) {
  std::vector<uint8_t> f;
  for (int i = 0; i < count; ++i) {
    f.insert(f.end(), {0xFF, 0xFB, 0x90, 0x64});
    f.insert(f.end(), 413, uint8_t(i));
  }
  return f;
}

// Glyph outlines as font files hold them: one fill bit, no line bits.
class Bits {
 public:
  void put(long v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((v >> i) & 1) bytes_.back() |= uint8_t(0x80 >> used_);
      used_ = (used_ + 1) & 7;
    }
  }
  std::string hex() const {
    std::string s;
    char buf[4];
    for (uint8_t b : bytes_) {
      snprintf(buf, sizeof buf, "%02X", b);
      s += buf;
    }
    return s;
  }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

std::string squareGlyph(int size, bool curve) {
  Bits b;
  b.put(1, 4);  // fill bits
  b.put(0, 4);  // line bits
  b.put(0b000101, 6);  // style change: fill 1, move
  b.put(14, 5);
  b.put(0, 14);
  b.put(-size, 14);
  b.put(1, 1);
  auto line = [&](int dx, int dy) {
    b.put(0b11, 2);
    b.put(14 - 2, 4);
    b.put(1, 1);
    b.put(dx, 14);
    b.put(dy, 14);
  };
  line(size, 0);
  if (curve) {
    b.put(0b10, 2);
    b.put(14 - 2, 4);
    b.put(size / 2, 14);
    b.put(size / 2, 14);
    b.put(-size / 2, 14);
    b.put(size / 2, 14);
  } else {
    line(0, size);
  }
  line(-size / 2, 0);
  line(0, -size);
  b.put(0, 6);  // end
  return b.hex();
}

std::vector<uint8_t> fontBytes(bool layout, bool wide) {
  tulotest::FontSpec spec;
  spec.name = wide ? "wide" : "plain";
  spec.layout = layout;
  spec.wideCodes = wide;
  spec.ascent = 900;
  spec.descent = 200;
  spec.leading = 20;
  const unsigned codes[] = {' ', 'A', 'B', 'a', 0xE9, wide ? 0x20ACu : unsigned('z')};
  int i = 0;
  for (unsigned c : codes) {
    tulotest::GlyphSpec g;
    g.code = c;
    g.outline = c == ' ' ? "1000" : squareGlyph(300 + 100 * i, i & 1);
    g.advance = 400 + 50 * i;
    ++i;
    spec.glyphs.push_back(g);
  }
  if (layout) spec.kerning = {{1, 2, -40}, {3, 1, 25}};
  return tulotest::fontFile(spec);
}

const char *const kScripts[] = {
  "",
  "x = 1; trace(x);",
  "function f(a, b) { return a + b; } y = f(1, 2);",
  "for (i = 0; i < 3; i++) { if (i == 1) continue; trace(i); }",
  "gotoAndPlay(2); stop();",
  "this.onEnterFrame = function() { _root._x += 1; };",
  "switch (n) { case 1: a = 1; break; default: a = 2; }",
  "asm { push 'a', 1 setvariable }",
  "x = (a || b) ? c : d;",
  "while (true) { break; }",
  "syntax error (",
};

// --- the objects the program makes --------------------------------------------

struct Shape { SWFShape shape; bool ownedByMorph; };
struct Item { SWFDisplayItem item; int movie; SWFMovieClip clip; };
struct Action { SWFAction action; bool owned; };
struct Sound { SWFSound sound; };
struct Instance { SWFSoundInstance instance; };

struct World {
  std::vector<std::vector<uint8_t>> files;  // the inputs' bytes, kept to the end
  std::vector<SWFInput> inputs;
  std::vector<SWFMovie> movies;
  std::vector<bool> movieWritten;
  std::vector<Shape> shapes;
  std::vector<SWFFill> fills;
  std::vector<SWFGradient> gradients;
  std::vector<SWFBitmap> bitmaps;
  std::vector<SWFMorph> morphs;
  std::vector<SWFMovieClip> clips;
  std::vector<Item> items;
  std::vector<Action> actions;
  std::vector<SWFFont> fonts;
  std::vector<SWFFontCharacter> fontCharacters;  // the movies'
  std::vector<SWFBrowserFont> browserFonts;
  std::vector<SWFText> texts;
  std::vector<SWFTextField> fields;
  std::vector<SWFSound> sounds;
  std::vector<SWFSoundInstance> instances;
  std::vector<SWFSoundStream> streams;
  std::vector<bool> streamUsed;
  std::vector<SWFCharacter> placeholders;  // clip placeholders (the caller's)
  std::vector<SWFFontCharacter> fontPlaceholders;  // the movies'
  std::vector<SWFButton> buttons;
  std::vector<SWFButtonRecord> buttonRecords;  // the buttons'

  SWFInput input(std::vector<uint8_t> bytes) {
    files.push_back(std::move(bytes));
    SWFInput in = newSWFInput_buffer(files.back().data(), int(files.back().size()));
    inputs.push_back(in);
    return in;
  }
};

// API_FUZZ_TRACE=1 in the environment prints each operation chosen, to
// follow a finding step by step, and saves each file written in the
// current directory (api_fuzz_movieN.swf).
bool tracing() {
  static const bool on = getenv("API_FUZZ_TRACE") != nullptr;
  return on;
}

// The operation of a family: the next byte modulo n.
unsigned op(Choices &in, unsigned n, const char *family) {
  const unsigned k = in.byte() % n;
  if (tracing()) fprintf(stderr, "%s %u\n", family, k);
  return k;
}

constexpr size_t kMaxObjects = 24;  // of each kind: keeps runs short

template <typename T>
T *pickFrom(Choices &in, std::vector<T> &pool) {
  return pool.empty() ? nullptr : &pool[in.pick(pool.size())];
}

SWFMovie pickMovie(Choices &in, World &w, int *index = nullptr) {
  const size_t i = in.pick(w.movies.size());
  if (index) *index = int(i);
  return w.movies[i];
}

// Frame counts up to a few hundred, and below 0: 65535 frames make every
// run take seconds (the unit tests cover the limit).
int frameCount(Choices &in) { return in.integer() % 400; }

bool frozen(void *block) { return reinterpret_cast<SWFBlock>(block)->completed; }

// A character the program made that may be placed.
SWFBlock pickCharacter(Choices &in, World &w) {
  switch (op(in, 10, "pickCharacter")) {
    case 0: {
      std::vector<Shape *> own;
      for (Shape &s : w.shapes)
        if (!s.ownedByMorph) own.push_back(&s);
      return own.empty() ? nullptr : SWFBLOCK(own[in.pick(own.size())]->shape);
    }
    case 1: return w.bitmaps.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.bitmaps));
    case 2: return w.morphs.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.morphs));
    case 3: return w.clips.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.clips));
    case 4: return w.texts.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.texts));
    case 5: return w.fields.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.fields));
    case 6: return w.placeholders.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.placeholders));
    case 7: return w.browserFonts.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.browserFonts));
    case 8: return w.buttons.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.buttons));
    default:  // a morph, whose inner shapes the host never places
      return w.morphs.empty() ? nullptr : SWFBLOCK(*pickFrom(in, w.morphs));
  }
}

void writeMovie(World &w, int index, int level) {
  const std::vector<uint8_t> file = fuzzcheck::movieBytes(w.movies[size_t(index)], level);
  if (tracing()) {
    // The file as well, for tulo-dump.
    const std::string name = "api_fuzz_movie" + std::to_string(index) + ".swf";
    fprintf(stderr, "movie %d written: %zu bytes, saved as %s\n", index, file.size(), name.c_str());
    if (FILE *f = fopen(name.c_str(), "wb")) {
      fwrite(file.data(), 1, file.size(), f);
      fclose(f);
    }
  }
  if (!w.movieWritten[size_t(index)]) {
    w.movieWritten[size_t(index)] = true;
    fuzzcheck::checkMovieFile(file, "the movie's first file");
  } else {
    // A second file repeats the tags behind a second end tag: its frame
    // count may disagree with the ShowFrame tags, which is the only warning
    // it may get.
    std::ostringstream listing, diagnostics;
    const int status = dump::dumpFile(file, listing, diagnostics);
    std::istringstream lines(diagnostics.str());
    bool onlyFrameCount = true;
    for (std::string line; std::getline(lines, line);)
      if (line.find("the header's frame count is") == std::string::npos) onlyFrameCount = false;
    if (status != 0 || !onlyFrameCount)
      fuzzcheck::fail("a movie written again: tulo-dump gives status " + std::to_string(status) +
                      ":\n" + diagnostics.str());
  }
}

// --- the operations -----------------------------------------------------------

void shapeStep(Choices &in, World &w) {
  Shape *s = pickFrom(in, w.shapes);
  if (!s) return;
  SWFShape shape = s->shape;
  switch (op(in, 20, "shapeStep")) {
    case 0: SWFShape_movePenTo(shape, in.length(), in.length()); break;
    case 1: SWFShape_movePen(shape, in.length(), in.length()); break;
    case 2: SWFShape_drawLine(shape, in.length(), in.length()); break;
    case 3: SWFShape_drawLineTo(shape, in.length(), in.length()); break;
    case 4: SWFShape_drawCurve(shape, in.length(), in.length(), in.length(), in.length()); break;
    case 5: SWFShape_drawCurveTo(shape, in.length(), in.length(), in.length(), in.length()); break;
    case 6: SWFShape_drawCubic(shape, in.length(), in.length(), in.length(), in.length(), in.length(), in.length()); break;
    case 7: SWFShape_drawCubicTo(shape, in.length(), in.length(), in.length(), in.length(), in.length(), in.length()); break;
    case 8: SWFShape_drawArc(shape, in.length(), in.angle(), in.angle()); break;
    case 9: SWFShape_drawCircle(shape, in.length()); break;
    case 10: SWFShape_drawScaledLine(shape, in.coordinate(), in.coordinate()); break;
    case 11: SWFShape_drawScaledCurve(shape, in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate()); break;
    case 12: SWFShape_moveScaledPenTo(shape, in.coordinate(), in.coordinate()); break;
    case 13: SWFShape_setLine(shape, in.integer(), in.byte(), in.byte(), in.byte(), in.byte()); break;
    case 14:
      if (w.fills.size() < kMaxObjects)
        w.fills.push_back(SWFShape_addSolidFill(shape, in.byte(), in.byte(), in.byte(), in.byte()));
      break;
    case 15:
      if (w.fills.size() < kMaxObjects && !w.gradients.empty())
        w.fills.push_back(SWFShape_addGradientFill(shape, *pickFrom(in, w.gradients), in.flag() ? 0x10 : 0x12));
      break;
    case 16:
      if (w.fills.size() < kMaxObjects && !w.bitmaps.empty())
        w.fills.push_back(SWFShape_addBitmapFill(shape, *pickFrom(in, w.bitmaps), in.byte() & 0x43));
      break;
    case 17:
    case 18:
      if (SWFFill *fill = pickFrom(in, w.fills)) {
        if (in.flag()) SWFShape_setLeftFill(shape, in.flag() ? *fill : nullptr);
        else SWFShape_setRightFill(shape, in.flag() ? *fill : nullptr);
      }
      break;
    default:
      if (!w.fonts.empty()) {
        const unsigned codes[] = {'A', 'B', 'a', 0xE9, 0x20AC, 'q', ' '};
        SWFShape_drawSizedGlyph(shape, *pickFrom(in, w.fonts), int(codes[in.pick(7)]), in.integer());
      }
      break;
  }
}

void fillStep(Choices &in, World &w) {
  SWFFill *f = pickFrom(in, w.fills);
  if (!f) return;
  SWFFill fill = *f;
  switch (op(in, 8, "fillStep")) {
    case 0: SWFFill_moveTo(fill, in.real(), in.real()); break;
    case 1: SWFFill_scaleXYTo(fill, in.real(), in.real()); break;
    case 2: SWFFill_rotateTo(fill, in.real()); break;
    case 3: SWFFill_skewXTo(fill, in.real()); break;
    case 4: SWFFill_skewY(fill, in.real()); break;
    case 5: SWFFill_scaleX(fill, in.real()); break;
    case 6: SWFFill_setMatrix(fill, in.real(), in.real(), in.real(), in.real(), in.real(), in.real()); break;
    default: SWFFill_move(fill, in.real(), in.real()); break;
  }
}

void itemStep(Choices &in, World &w) {
  if (w.items.empty()) return;
  const size_t index = in.pick(w.items.size());
  SWFDisplayItem item = w.items[index].item;
  switch (op(in, 18, "itemStep")) {
    case 0: SWFDisplayItem_moveTo(item, in.real(), in.real()); break;
    case 1: SWFDisplayItem_move(item, in.real(), in.real()); break;
    case 2: SWFDisplayItem_scaleTo(item, in.real(), in.real()); break;
    case 3: SWFDisplayItem_rotateTo(item, in.real()); break;
    case 4: SWFDisplayItem_skewXTo(item, in.real()); break;
    case 5: SWFDisplayItem_skewY(item, in.real()); break;
    case 6: SWFDisplayItem_setMatrix(item, in.real(), in.real(), in.real(), in.real(), in.real(), in.real()); break;
    case 7: SWFDisplayItem_setDepth(item, in.integer()); break;
    case 8: SWFDisplayItem_setName(item, in.text().c_str()); break;
    case 9: SWFDisplayItem_setMaskLevel(item, in.integer()); break;
    case 10: SWFDisplayItem_endMask(item); break;
    case 11: SWFDisplayItem_setRatio(item, in.real()); break;
    case 12: SWFDisplayItem_setColorAdd(item, in.integer(), in.integer(), in.integer(), in.integer()); break;
    case 13: SWFDisplayItem_setColorMult(item, in.real(), in.real(), in.real(), in.real()); break;
    case 14:
      if (Action *a = pickFrom(in, w.actions)) SWFDisplayItem_addAction(item, a->action, int(in.u16()) | int(in.u16()) << 16);
      break;
    case 15: {
      float x, y;
      SWFDisplayItem_getPosition(item, &x, &y);
      SWFDisplayItem_getCharacter(item);
      SWFDisplayItem_getDepth(item);
      break;
    }
    default:
      // The item disappears at the next frame boundary: its handle is not
      // used again.
      if (in.flag()) {
        SWFDisplayItem_remove(item);
      } else if (w.items[index].clip) {
        SWFMovieClip_remove(w.items[index].clip, item);
      } else {
        SWFMovie_remove(w.movies[size_t(w.items[index].movie)], item);
      }
      w.items.erase(w.items.begin() + long(index));
      break;
  }
}

// Adds a block to a movie (clip == null) or a clip, keeping track of what
// the movie or clip takes over.
void addBlock(Choices &in, World &w, int movie, SWFMovieClip clip) {
  SWFBlock block = nullptr;
  Action *action = nullptr;
  switch (op(in, 5, "addBlock")) {
    case 0:
      action = pickFrom(in, w.actions);
      if (action) block = SWFBLOCK(action->action);
      break;
    case 4:  // a loaded font handed over as a block stays its owner's
      if (SWFFont *f = pickFrom(in, w.fonts)) block = reinterpret_cast<SWFBlock>(*f);
      break;
    case 1:
      if (SWFSoundInstance *inst = pickFrom(in, w.instances)) block = SWFBLOCK(*inst);
      break;
    default:
      block = pickCharacter(in, w);
      break;
  }
  if (!block || w.items.size() >= 4 * kMaxObjects) return;
  const bool refused = clip && frozen(clip);
  SWFDisplayItem item = clip ? SWFMovieClip_add(clip, block) : SWFMovie_add(w.movies[size_t(movie)], block);
  if (action && !refused) action->owned = true;
  if (item) w.items.push_back({item, movie, clip});
}

void movieStep(Choices &in, World &w) {
  int index;
  SWFMovie movie = pickMovie(in, w, &index);
  switch (op(in, 16, "movieStep")) {
    case 0:
    case 1: addBlock(in, w, index, nullptr); break;
    case 2:
    case 3: SWFMovie_nextFrame(movie); break;
    case 4: SWFMovie_labelFrame(movie, in.text().c_str()); break;
    case 5: SWFMovie_setNumberOfFrames(movie, frameCount(in)); break;
    case 6: SWFMovie_setRate(movie, in.real()); break;
    case 7: SWFMovie_setDimension(movie, in.real(), in.real()); break;
    case 8: SWFMovie_setBackground(movie, in.integer(), in.integer(), in.integer()); break;
    case 9: SWFMovie_protect(movie); break;
    case 10:
      if (SWFSound *s = pickFrom(in, w.sounds)) {
        if (in.flag()) {
          if (SWFSoundInstance inst = SWFMovie_startSound(movie, *s)) w.instances.push_back(inst);
        } else {
          SWFMovie_stopSound(movie, *s);
        }
      }
      break;
    case 11:
      if (!w.streams.empty()) {
        const size_t s = in.pick(w.streams.size());
        if (!w.streamUsed[s]) {
          w.streamUsed[s] = true;
          if (in.flag()) SWFMovie_setSoundStream(movie, w.streams[s]);
          else SWFMovie_setSoundStreamAt(movie, w.streams[s], in.real());
        }
      }
      break;
    case 12: {
      SWFBlock exported = nullptr;
      switch (in.byte() % 3) {
        case 0: if (!w.clips.empty()) exported = SWFBLOCK(*pickFrom(in, w.clips)); break;
        case 1: if (!w.sounds.empty()) exported = SWFBLOCK(*pickFrom(in, w.sounds)); break;
        default: if (!w.fontCharacters.empty()) exported = SWFBLOCK(*pickFrom(in, w.fontCharacters)); break;
      }
      if (exported) SWFMovie_addExport(movie, exported, in.text().c_str());
      if (in.flag()) SWFMovie_writeExports(movie);
      break;
    }
    case 13:
      // Placeholders come from the first movie, destroyed last: the movie
      // that makes one must outlive its uses.
      movie = w.movies[0];
      if (in.flag()) {
        if (w.placeholders.size() < kMaxObjects) {
          const std::string file = in.text(), name = in.text();
          if (SWFCharacter p = SWFMovie_importCharacter(movie, file.c_str(), name.c_str())) w.placeholders.push_back(p);
        }
      } else if (w.fontPlaceholders.size() < kMaxObjects) {
        const std::string file = in.text(), name = in.text();
        if (SWFFontCharacter p = SWFMovie_importFont(movie, file.c_str(), name.c_str())) w.fontPlaceholders.push_back(p);
      }
      break;
    case 14:
      // Font characters too, which other movies' texts and fields may name.
      movie = w.movies[0];
      if (!w.fonts.empty() && w.fontCharacters.size() < kMaxObjects)
        if (SWFFontCharacter fc = SWFMovie_addFont(movie, *pickFrom(in, w.fonts))) {
          w.fontCharacters.push_back(fc);
          SWFFontCharacter_addChars(fc, in.text().c_str());
        }
      break;
    default:
      writeMovie(w, index, in.flag() ? -1 : int(in.byte() % 11));
      break;
  }
}

void clipStep(Choices &in, World &w) {
  if (w.clips.empty()) return;
  SWFMovieClip clip = *pickFrom(in, w.clips);
  switch (op(in, 8, "clipStep")) {
    case 0:
    case 1: addBlock(in, w, -1, clip); break;
    case 2:
    case 3: SWFMovieClip_nextFrame(clip); break;
    case 4: SWFMovieClip_labelFrame(clip, in.text().c_str()); break;
    case 5: SWFMovieClip_setNumberOfFrames(clip, frameCount(in)); break;
    case 6:
      if (SWFSound *s = pickFrom(in, w.sounds)) {
        if (in.flag()) {
          if (SWFSoundInstance inst = SWFMovieClip_startSound(clip, *s)) w.instances.push_back(inst);
        } else {
          SWFMovieClip_stopSound(clip, *s);
        }
      }
      break;
    default:
      if (!w.streams.empty()) {
        const size_t s = in.pick(w.streams.size());
        if (!w.streamUsed[s]) {
          w.streamUsed[s] = true;
          SWFMovieClip_setSoundStream(clip, w.streams[s], in.real());
        }
      }
      break;
  }
}

void textStep(Choices &in, World &w) {
  if (w.texts.empty()) return;
  SWFText text = *pickFrom(in, w.texts);
  switch (op(in, 9, "textStep")) {
    case 0:
      if (in.flag() && !w.fonts.empty()) SWFText_setFont(text, *pickFrom(in, w.fonts));
      else if (!w.fontCharacters.empty()) SWFText_setFont(text, *pickFrom(in, w.fontCharacters));
      break;
    case 1: SWFText_setHeight(text, in.real()); break;
    case 2: SWFText_setColor(text, in.byte(), in.byte(), in.byte(), in.byte()); break;
    case 3: SWFText_moveTo(text, in.real(), in.real()); break;
    case 4: SWFText_setSpacing(text, in.real()); break;
    case 5: SWFText_addString(text, in.text().c_str(), nullptr); break;
    case 6: SWFText_addUTF8String(text, in.text().c_str(), nullptr); break;
    case 7: {
      unsigned short wide[8];
      const int n = int(in.byte() % 8);
      for (int i = 0; i < n; ++i) wide[i] = static_cast<unsigned short>(in.u16());
      SWFText_addWideString(text, wide, n, nullptr);
      break;
    }
    default:
      SWFText_getStringWidth(text, reinterpret_cast<const unsigned char *>(in.text().c_str()));
      SWFText_getAscent(text);
      break;
  }
}

void fieldStep(Choices &in, World &w) {
  if (w.fields.empty()) return;
  SWFTextField field = *pickFrom(in, w.fields);
  switch (op(in, 12, "fieldStep")) {
    case 0: {
      SWFBlock font = nullptr;
      switch (in.byte() % 4) {
        case 0: if (!w.fonts.empty()) font = reinterpret_cast<SWFBlock>(*pickFrom(in, w.fonts)); break;
        case 1: if (!w.fontCharacters.empty()) font = SWFBLOCK(*pickFrom(in, w.fontCharacters)); break;
        case 2: if (!w.browserFonts.empty()) font = SWFBLOCK(*pickFrom(in, w.browserFonts)); break;
        default: if (!w.fontPlaceholders.empty()) font = SWFBLOCK(*pickFrom(in, w.fontPlaceholders)); break;
      }
      SWFTextField_setFont(field, font);
      break;
    }
    case 1: SWFTextField_setFlags(field, int(in.u16())); break;
    case 2: SWFTextField_addString(field, in.text().c_str()); break;
    case 3: SWFTextField_addUTF8String(field, in.text().c_str()); break;
    case 4: SWFTextField_addChars(field, in.text().c_str()); break;
    case 5: SWFTextField_setBounds(field, in.real(), in.real()); break;
    case 6: SWFTextField_setHeight(field, in.real()); break;
    case 7: SWFTextField_setVariableName(field, in.text().c_str()); break;
    case 8: SWFTextField_setColor(field, in.byte(), in.byte(), in.byte(), in.byte()); break;
    case 9: SWFTextField_setLength(field, in.integer()); break;
    case 10: SWFTextField_setAlignment(field, SWFTextFieldAlignment(in.byte() % 4)); break;
    default:
      SWFTextField_setPadding(field, in.real());
      SWFTextField_setLineSpacing(field, in.real());
      SWFTextField_setLeftMargin(field, in.real());
      break;
  }
}

void instanceStep(Choices &in, World &w) {
  SWFSoundInstance *inst = pickFrom(in, w.instances);
  if (!inst) return;
  switch (op(in, 5, "instanceStep")) {
    case 0: SWFSoundInstance_setLoopCount(*inst, in.integer()); break;
    case 1: SWFSoundInstance_setLoopInPoint(*inst, unsigned(in.integer())); break;
    case 2: SWFSoundInstance_setLoopOutPoint(*inst, unsigned(in.integer())); break;
    case 3: SWFSoundInstance_setNoMultiple(*inst); break;
    default: SWFSoundInstance_addEnvelope(*inst, unsigned(in.integer()), in.integer(), in.integer()); break;
  }
}

void buttonStep(Choices &in, World &w) {
  if (w.buttons.empty()) return;
  SWFButton button = *pickFrom(in, w.buttons);
  switch (op(in, 9, "buttonStep")) {
    case 0:
    case 1: {
      static const int kStates[] = {SWFBUTTON_UP, SWFBUTTON_OVER, SWFBUTTON_DOWN, SWFBUTTON_HIT,
                                    0x0F, 0, 0x13};
      SWFBlock character = pickCharacter(in, w);
      const int flags = kStates[in.pick(sizeof kStates / sizeof kStates[0])];
      if (!character || w.buttonRecords.size() >= 4 * kMaxObjects) break;
      if (SWFButtonRecord r = SWFButton_addCharacter(button, SWFCHARACTER(character), flags))
        w.buttonRecords.push_back(r);
      break;
    }
    case 2:
      if (SWFButtonRecord *r = pickFrom(in, w.buttonRecords)) SWFButtonRecord_setDepth(*r, in.integer());
      break;
    case 3:
      if (SWFButtonRecord *r = pickFrom(in, w.buttonRecords))
        SWFButtonRecord_setMatrix(*r, in.real(), in.real(), in.real(), in.real(), in.real(), in.real());
      break;
    case 4:
      if (SWFButtonRecord *r = pickFrom(in, w.buttonRecords)) {
        SWFButtonRecord_moveTo(*r, in.real(), in.real());
        SWFButtonRecord_setColorAdd(*r, in.integer(), in.integer(), in.integer(), in.integer());
        SWFButtonRecord_setColorMult(*r, in.real(), in.real(), in.real(), in.real());
      }
      break;
    case 5:
      if (Action *a = pickFrom(in, w.actions)) {
        const int key = int(in.byte());
        SWFButton_addAction(button, a->action, in.flag() ? SWFBUTTON_KEYPRESS(key) : int(in.u16()) | (key & 1) << 16);
      }
      break;
    case 6:
    case 7:
      // The instance is the button's; one that had the slot is gone.
      if (SWFSound *s = pickFrom(in, w.sounds)) {
        static const int kSlots[] = {1, 2, 4, 8, 3, 16};
        const int flag = kSlots[in.pick(sizeof kSlots / sizeof kSlots[0])];
        (void)SWFButton_addSound(button, *s, flag);
      }
      break;
    default: SWFButton_setMenu(button, in.flag()); break;
  }
}

void makeStep(Choices &in, World &w) {
  switch (op(in, 18, "makeStep")) {
    case 0:
    case 1:
      if (w.shapes.size() < kMaxObjects) w.shapes.push_back({newSWFShape(), false});
      break;
    case 2:
      if (w.gradients.size() < kMaxObjects) {
        SWFGradient g = newSWFGradient();
        for (unsigned n = in.byte() % 10; n > 0; --n)
          SWFGradient_addEntry(g, in.real(), in.byte(), in.byte(), in.byte(), in.byte());
        w.gradients.push_back(g);
      }
      break;
    case 3:
      if (SWFGradient *g = pickFrom(in, w.gradients))
        SWFGradient_addEntry(*g, in.real(), in.byte(), in.byte(), in.byte(), in.byte());
      break;
    case 4:
      if (w.bitmaps.size() < kMaxObjects) {
        const unsigned width = 1 + in.byte() % 40, height = 1 + in.byte() % 40;
        SWFBitmap bitmap = nullptr;
        switch (in.byte() % 3) {
          case 0: bitmap = newSWFBitmap_fromInput(w.input(dblFile(width, height))); break;
          case 1: bitmap = newSWFBitmap_fromInput(w.input(jpegFile(width, height))); break;
          default:
            bitmap = reinterpret_cast<SWFBitmap>(newSWFJpegWithAlpha_fromInput(
                w.input(jpegFile(width, height)), w.input(alphaPlane(width, height, in.byte()))));
            break;
        }
        if (bitmap) w.bitmaps.push_back(bitmap);
      }
      break;
    case 5:
      if (w.morphs.size() < kMaxObjects) {
        SWFMorph morph = newSWFMorphShape();
        w.morphs.push_back(morph);
        w.shapes.push_back({SWFMorph_getShape1(morph), true});
        w.shapes.push_back({SWFMorph_getShape2(morph), true});
      }
      break;
    case 6:
      if (w.clips.size() < kMaxObjects) w.clips.push_back(newSWFMovieClip());
      break;
    case 7:
      if (w.actions.size() < kMaxObjects) {
        const char *script = kScripts[in.pick(sizeof kScripts / sizeof kScripts[0])];
        if (SWFAction a = compileSWFActionCode(script)) w.actions.push_back({a, false});
      }
      break;
    case 8:
      if (w.texts.size() < kMaxObjects) w.texts.push_back(in.flag() ? newSWFText() : newSWFText2());
      break;
    case 9:
      if (w.fields.size() < kMaxObjects) w.fields.push_back(newSWFTextField());
      break;
    case 10:
      if (w.browserFonts.size() < kMaxObjects) w.browserFonts.push_back(newSWFBrowserFont(in.text().c_str()));
      break;
    case 11:
      if (w.sounds.size() < kMaxObjects) {
        const int flags = int(in.byte());
        std::vector<uint8_t> data = (flags & 0xF0) == 0x20 ? mp3File(1 + int(in.byte() % 6))
                                                           : std::vector<uint8_t>(in.byte() * 3u, 0x55);
        if (SWFSound s = newSWFSound_fromInput(w.input(std::move(data)), flags)) w.sounds.push_back(s);
      }
      break;
    case 12:
      if (w.streams.size() < kMaxObjects) {
        w.streams.push_back(newSWFSoundStream_fromInput(w.input(mp3File(1 + int(in.byte() % 12)))));
        w.streamUsed.push_back(false);
      }
      break;
    case 13:
      if (w.movies.size() < 3) {
        w.movies.push_back(newSWFMovieWithVersion(4 + int(in.byte() % 3)));
        w.movieWritten.push_back(false);
      }
      break;
    case 14: {
      // The process-wide settings change between calls.
      const unsigned b = in.byte();
      if (b & 1) Tulo_useSWFVersion(4 + int(b >> 1) % 3);
      if (b & 2) Tulo_setScale(b & 4 ? 1.0f : 20.0f);
      if (b & 8) Tulo_useConstants(b & 16);
      if (b & 32) Tulo_setCubicThreshold(b & 64 ? 400 : 10000);
      break;
    }
    case 16:
      if (w.buttons.size() < kMaxObjects) w.buttons.push_back(newSWFButton());
      break;
    default:
      if (w.fonts.size() < 3) {
        const unsigned b = in.byte();
        SWFInput input = w.input(fontBytes(b & 1, b & 2));
        if (SWFFont font = loadSWFFontFromInput(input)) w.fonts.push_back(font);
      }
      break;
  }
}

// Releases everything as the ownership rules say: the movies first, the
// first one last (their own tags, the non-character blocks they took, the
// sounds they defined), then the host's characters, then what those
// referenced.
void releaseAll(World &w) {
  std::vector<bool> soundDefined;
  for (SWFSound s : w.sounds) soundDefined.push_back(SWFBlock_isDefined(SWFBLOCK(s)));
  for (auto m = w.movies.rbegin(); m != w.movies.rend(); ++m) destroySWFMovie(*m);
  for (SWFText t : w.texts) destroySWFText(t);
  for (SWFTextField f : w.fields) destroySWFTextField(f);
  for (SWFMovieClip c : w.clips) destroySWFMovieClip(c);
  for (SWFButton b : w.buttons) destroySWFButton(b);
  for (const Shape &s : w.shapes)
    if (!s.ownedByMorph) destroySWFShape(s.shape);
  for (SWFMorph m : w.morphs) destroySWFMorph(m);
  for (SWFFill f : w.fills) destroySWFFill(f);
  for (SWFGradient g : w.gradients) destroySWFGradient(g);
  for (SWFBitmap b : w.bitmaps) destroySWFBitmap(b);
  for (const Action &a : w.actions)
    if (!a.owned) destroySWFAction(a.action);
  for (size_t i = 0; i < w.sounds.size(); ++i)
    if (!soundDefined[i]) destroySWFSound(w.sounds[i]);
  for (SWFSoundStream s : w.streams) destroySWFSoundStream(s);
  for (SWFCharacter p : w.placeholders) destroySWFBlock(SWFBLOCK(p));
  for (SWFBrowserFont f : w.browserFonts) destroySWFBrowserFont(f);
  for (SWFFont f : w.fonts) destroySWFFont(f);
  for (SWFInput i : w.inputs) destroySWFInput(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzcheck::quietHandlers();
  Tulo_init();
  Tulo_useConstants(1);
  Choices in(data, size);
  World w;
  w.movies.push_back(newSWFMovieWithVersion(4 + int(in.byte() % 3)));
  w.movieWritten.push_back(false);
  for (int steps = 0; in.more() && steps < 400; ++steps) {
    switch (op(in, 13, "step")) {
      case 0:
      case 1: makeStep(in, w); break;
      case 2:
      case 3: shapeStep(in, w); break;
      case 4: fillStep(in, w); break;
      case 5:
      case 6: movieStep(in, w); break;
      case 7: itemStep(in, w); break;
      case 8: clipStep(in, w); break;
      case 9: textStep(in, w); break;
      case 10: fieldStep(in, w); break;
      case 11: instanceStep(in, w); break;
      default: buttonStep(in, w); break;
    }
  }
  for (size_t i = 0; i < w.movies.size(); ++i) writeMovie(w, int(i), -1);
  releaseAll(w);
  Tulo_init();
  return 0;
}
