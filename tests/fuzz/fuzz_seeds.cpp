// fuzz_seeds -- writes the seed corpora of the fuzz targets from the test
// fixtures:
//   fuzz_seeds DIR     (one directory per target below DIR)
// Images from the image fixtures (PNG and GIF of every colour layout, JPEG
// made by cjpeg and from segments, DBL files from converted PNGs), font
// definition files from the font fixtures, MP3 frames of every version and
// layer, the scripts of the compiler tests (the first string of each table
// row of tests/actioncompiler/, and the insides of their asm blocks),
// movies of every kind of tag, plain and compressed, and a few programs for
// the API target.  scripts/fuzz.sh and the smoke entries of the fuzz build
// start from these.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "imagefixtures.hpp"
#include "soundfixtures.hpp"
#include "testutil.hpp"

namespace fs = std::filesystem;
using tulotest::Bytes;

namespace {

fs::path root;
// Counts calls to seed, not distinct files: a name used twice for one target would overwrite the
// first file and still add two.
int written = 0;

// The path is root, target and name alone, so names must differ within a target. The target's
// directory is made on its first use, and create_directories accepts one that already exists.
void seed(const std::string &target, const std::string &name, const Bytes &bytes) {
  const fs::path dir = root / target;
  fs::create_directories(dir);
  tulotest::writeFile((dir / name).string(), bytes);
  ++written;
}

// Goes by the string's length, not by a terminator, so the NUL bytes in the JFIF header and in
// scripts with \0 survive.
Bytes textBytes(const std::string &s) { return Bytes(s.begin(), s.end()); }

// --- images ----------------------------------------------------------------------

std::vector<std::pair<std::string, Bytes>> pngs() {
  std::vector<std::pair<std::string, Bytes>> out;
  // The fixture comes in by value: the samples are appended to the copy, and the caller's f keeps
  // none, so it can be passed again with other settings.
  auto add = [&](const std::string &name, tulotest::PngFixture f) {
    const size_t channels = f.colorType == PNG_COLOR_TYPE_RGB ? 3 : f.colorType == PNG_COLOR_TYPE_RGBA ? 4
                            : f.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    // The highest sample value allowed. A palette image is held to its last entry (12 palette
    // bytes give 4 colours, so 3), the others to their bit depth: 255 for 8 bits, 65535 for 16.
    const unsigned top = f.colorType == PNG_COLOR_TYPE_PALETTE ? unsigned(f.palette.size() / 3) - 1
                                                               : (1u << f.bitDepth) - 1;
    // Steps of 97 wrapped into 0..top vary the samples without randomness: 0, 97, 194, 35 at 8
    // bits, and 0, 1, 2, 3 for a four-colour palette.
    for (size_t i = 0; i < size_t(f.width) * f.height * channels; ++i)
      f.samples.push_back(unsigned(i * 97) % (top + 1));
    out.push_back({name, tulotest::makePng(f)});
  };
  // One fixture is carried through all the non-palette images, so each setting stays in force
  // until changed. That is why the depth goes back to 8 after the 16-bit and the 1-bit image.
  tulotest::PngFixture f;
  f.width = 5;
  f.height = 3;
  f.colorType = PNG_COLOR_TYPE_RGB;
  add("rgb8.png", f);
  f.bitDepth = 16;
  add("rgb16.png", f);
  f.bitDepth = 8;
  f.colorType = PNG_COLOR_TYPE_RGBA;
  add("rgba8.png", f);
  f.colorType = PNG_COLOR_TYPE_GRAY;
  add("gray8.png", f);
  f.bitDepth = 1;
  add("gray1.png", f);
  f.bitDepth = 8;
  f.trnsGray = 3;
  add("gray-trns.png", f);
  // Taken back before the next image, since PNG forbids a tRNS chunk for colour types that have an
  // alpha channel.
  f.trnsGray = -1;
  f.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  add("gray-alpha.png", f);
  f.colorType = PNG_COLOR_TYPE_RGB;
  f.trnsRGB[0] = 1;
  f.trnsRGB[1] = 2;
  f.trnsRGB[2] = 3;
  add("rgb-trns.png", f);
  tulotest::PngFixture p;
  p.width = 4;
  p.height = 4;
  p.colorType = PNG_COLOR_TYPE_PALETTE;
  // Four RGB entries, which is exactly what 2-bit indices can reach.
  p.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
  p.bitDepth = 2;
  add("palette2.png", p);
  p.bitDepth = 8;
  p.samples.clear();
  // Two alpha values for four colours: PNG lets tRNS be shorter than the palette and treats the
  // remaining entries as opaque.
  p.trnsAlpha = {0, 128};
  add("palette-trns.png", p);
  return out;
}

std::vector<std::pair<std::string, Bytes>> gifs() {
  std::vector<std::pair<std::string, Bytes>> out;
  tulotest::GifFixture g;
  g.screenWidth = 6;
  g.screenHeight = 4;
  g.globalMap = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255};
  tulotest::GifImage image;
  image.width = 6;
  image.height = 4;
  // The global map has four colours, so i % 4 uses each of them and never points past it.
  for (int i = 0; i < 24; ++i) image.pixels.push_back(uint8_t(i % 4));
  g.images.push_back(image);
  out.push_back({"plain.gif", tulotest::makeGif(g)});
  // Changes only the copy inside g. The image variable keeps no transparent colour and is used
  // again for the two-image file.
  g.images[0].transparent = 1;
  out.push_back({"transparent.gif", tulotest::makeGif(g)});
  tulotest::GifImage part;
  // Placed off the origin but still inside the 6 by 4 screen: columns 2 to 4, rows 1 and 2.
  part.left = 2;
  part.top = 1;
  part.width = 3;
  part.height = 2;
  part.pixels = {0, 1, 2, 3, 2, 1};
  part.localMap = {10, 20, 30, 40, 50, 60};
  g.images = {part, image};
  out.push_back({"two-images.gif", tulotest::makeGif(g)});
  return out;
}

std::vector<std::pair<std::string, Bytes>> jpegs() {
  std::vector<std::pair<std::string, Bytes>> out;
  for (int q : {30, 90}) {
    Bytes j = tulotest::cjpegImage(8, 5, 200, 30, 60, q);
    // An empty result is left out, so these two seeds may be absent; the files built from segments
    // below do not depend on it.
    if (!j.empty()) out.push_back({"cjpeg-q" + std::to_string(q) + ".jpg", j});
  }
  // From segments: SOI, APP0, DQT, SOF0, DHT, SOS, data, EOI.
  Bytes j = {0xFF, 0xD8};
  auto append = [&](const Bytes &b) { j.insert(j.end(), b.begin(), b.end()); };
  // The length 14 is given because the text contains NULs; without it the string would end after
  // JFIF.
  append(tulotest::jpegSegment(0xE0, textBytes(std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14))));
  // One byte for precision and table number (0: 8-bit values, table 0), then 64 quantiser values,
  // all 2.
  Bytes dqt(65, 2);
  dqt[0] = 0;
  append(tulotest::jpegSegment(0xDB, dqt));
  // 8 bits a sample, height 4, width 6, and one component with id 1, sampling 1x1 and quantiser
  // table 0.
  append(tulotest::jpegSegment(0xC0, {8, 0, 4, 0, 6, 1, 1, 0x11, 0}));
  // A table byte and sixteen counts, one for each code length. Setting dht[1] declares a single
  // code of length 1, so exactly one symbol byte must follow.
  Bytes dht(17, 0);
  dht[1] = 1;
  dht.push_back(0);
  append(tulotest::jpegSegment(0xC4, dht));
  append(tulotest::jpegSegment(0xDA, {1, 1, 0, 0, 63, 0}));
  // FF 00 is a stuffed FF within the scan data, which a reader must not take for a marker; FF D9
  // is the real end of the image.
  append({0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9});
  out.push_back({"segments.jpg", j});
  // The same bytes with the frame marker changed from C0 (baseline) to C2 (progressive); the scan
  // itself stays as it was.
  Bytes progressive = j;
  for (size_t i = 0; i + 1 < progressive.size(); ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xC0) progressive[i + 1] = 0xC2;
  out.push_back({"progressive.jpg", progressive});
  return out;
}

// A DBL file holding the body of the lossless tag the library converts the
// PNG into (without the character id).
Bytes dblFromPng(const Bytes &png) {
  Bytes copy = png;
  SWFInput input = newSWFInput_buffer(copy.data(), int(copy.size()));
  SWFDBLBitmapData bitmap = newSWFDBLBitmap_fromPngInput(input);
  Bytes dbl;
  if (bitmap) {
    const Bytes tag = tulotest::blockBytes(SWFBLOCK(bitmap));
    // A tag starts with a little-endian 16-bit word: the code in the upper ten bits, the length in
    // the lower six. Bytes 3F 09 make 0x093F, which is code 36 in the long form.
    const int code = (tag[0] | tag[1] << 8) >> 6;
    // Length bits of 0x3F mean that a 32-bit length follows, so the header takes 6 bytes instead
    // of 2. The further 2 skipped below are the character id.
    const size_t header = (tag[0] & 0x3F) == 0x3F ? 6 : 2;
    const Bytes payload(tag.begin() + long(header) + 2, tag.end());
    dbl = {'D', 'B', 'l', uint8_t(code == SWF_DEFINELOSSLESS2 ? 2 : 1)};
    // The length goes in with its high byte first: 300 becomes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) dbl.push_back(uint8_t(payload.size() >> shift));
    dbl.insert(dbl.end(), payload.begin(), payload.end());
    destroySWFBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  }
  destroySWFInput(input);
  return dbl;
}

void imageSeeds() {
  for (const auto &p : pngs()) {
    seed("png_fuzz", p.first, p.second);
    seed("bitmap_fuzz", p.first, p.second);
    Bytes dbl = dblFromPng(p.second);
    if (!dbl.empty()) {
      const std::string name = p.first.substr(0, p.first.size() - 4) + ".dbl";
      seed("jpegdbl_fuzz", name, dbl);
      seed("bitmap_fuzz", name, dbl);
      dbl[2] = 'L';  // the 2-byte length form
      // Drops the two high bytes of the length and keeps the low two, which is right only while
      // the payload is below 65536 bytes, as it is for these tiny images.
      dbl.erase(dbl.begin() + 4, dbl.begin() + 6);
      seed("jpegdbl_fuzz", "short-" + name, dbl);
    }
  }
  for (const auto &g : gifs()) {
    seed("gif_fuzz", g.first, g.second);
    seed("bitmap_fuzz", g.first, g.second);
  }
  for (const auto &j : jpegs()) {
    seed("jpegdbl_fuzz", j.first, j.second);
    seed("bitmap_fuzz", j.first, j.second);
  }
}

// --- fonts and sounds ---------------------------------------------------------------

void fontSeeds() {
  // The outlines: a move and a line, a curve, the end record alone.
  const char *kOutlines[] = {"10 00", "10 14 A0 B7 31 51 81 56 00 00", "10 15 80 0C 82 10 61 01 E0 00"};
  for (bool layout : {false, true})
    for (bool wide : {false, true}) {
      tulotest::FontSpec spec;
      spec.name = "seed";
      spec.layout = layout;
      spec.wideCodes = wide;
      spec.ascent = 800;
      spec.descent = 200;
      spec.leading = 10;
      // The last code depends on the width: 0x20AC needs two bytes, while 0xFF is the largest that
      // fits in one.
      const unsigned codes[] = {'A', 'B', 0xE9, wide ? 0x20ACu : 0xFFu};
      for (int i = 0; i < 4; ++i)
        spec.glyphs.push_back({codes[i], kOutlines[i % 3], 500 + 10 * i, "00"});
      if (layout) spec.kerning = {{0, 1, -30}, {2, 3, 12}};
      seed("font_fuzz", std::string(layout ? "layout" : "plain") + (wide ? "-wide" : "") + ".font",
           tulotest::fontFile(spec));
    }
}

void soundSeeds() {
  struct Frames { const char *name, *header; size_t length; };
  // The lengths follow from the headers: 128 kbit/s at 44.1 kHz gives 144 * 128000 / 44100 = 417,
  // and the padding bit makes it 418. The free-format header states no bit rate, so its 417 is
  // simply chosen.
  const Frames kFrames[] = {
    {"mpeg1-l3-128k", tulotest::kHeader44k128, tulotest::kFrame44k128},
    {"mpeg1-l3-padded", "FF FB 92 64", 418},
    {"mpeg2-l3-64k", "FF F3 80 C4", 208},
    {"mpeg25-l3", "FF E3 80 C4", 417},
    {"mpeg1-l1", "FF FF 10 00", 32},
    {"mpeg1-l2", "FF FD 84 00", 384},
    {"mpeg2-l1", "FF F7 10 00", 68},
    {"free-format", "FF FB 00 64", 417},
  };
  for (const Frames &f : kFrames) seed("mp3_fuzz", std::string(f.name) + ".mp3", tulotest::mp3Frames(f.header, f.length, 3));
  // An ID3v2.3 header whose last four bytes give a body of 10 bytes. The body is all FF, which
  // looks like a frame sync to a reader that does not skip the tag by its size.
  Bytes id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10};
  id3.insert(id3.end(), 10, 0xFF);
  seed("mp3_fuzz", "id3.mp3", tulotest::concat({id3, tulotest::mp3Frames(tulotest::kHeader44k128, 417, 2)}));
}

// --- scripts ------------------------------------------------------------------------

// The C string literal starting at s[at] (after its quote), unescaped.
std::string literal(const std::string &s, size_t &at) {
  // at is moved along and ends just after the closing quote, so the caller can look for a further
  // literal from there.
  std::string out;
  while (at < s.size() && s[at] != '"') {
    char c = s[at++];
    if (c == '\\' && at < s.size()) {
      c = s[at++];
      switch (c) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case 'r': c = '\r'; break;
        case '0': c = '\0'; break;
        case 'x': {
          int v = 0, n = 0;
          // Takes at most two digits: \x41 gives 4 * 16 + 1 = 65, and a third digit would be read
          // as an ordinary character.
          while (n < 2 && at < s.size() && isxdigit(static_cast<unsigned char>(s[at]))) {
            v = v * 16 + (isdigit(static_cast<unsigned char>(s[at])) ? s[at] - '0' : (tolower(s[at]) - 'a' + 10));
            ++at;
            ++n;
          }
          c = char(v);
          break;
        }
        // Any other escaped character stands for itself, which covers \" and \\.
        default: break;
      }
    }
    out += c;
  }
  // If the closing quote is missing, this leaves at one past the end of s; the caller's bounds
  // tests use >= and < and so still stop.
  ++at;
  return out;
}

void scriptSeeds() {
  const fs::path dir = fs::path(TULO_SOURCE_DIR) / "tests" / "actioncompiler";
  int n = 0;
  // The iteration order is unspecified and n runs on across files, so the number in a seed's name
  // may differ between machines. A missing directory throws and ends the program.
  for (const auto &entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    // A table row: a brace and a string at the start of a line; adjacent
    // literals are joined, as the compiler joins them.
    static const std::regex kRow(R"(\n\s*\{\s*")");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), kRow); it != std::sregex_iterator(); ++it) {
      // The match ends with the opening quote, so this is the first character inside the literal.
      size_t at = size_t(it->position() + it->length());
      std::string script = literal(source, at);
      for (;;) {
        size_t next = at;
        while (next < source.size() && isspace(static_cast<unsigned char>(source[next]))) ++next;
        if (next >= source.size() || source[next] != '"') break;
        at = next + 1;
        script += literal(source, at);
      }
      const std::string name = entry.path().stem().string() + "-" + std::to_string(++n) + ".as";
      seed("swf5_fuzz", name, textBytes(script));
      seed("swf4_fuzz", name, textBytes(script));
      // The asm seed runs from the first brace after the first "asm" to the last brace of the
      // whole script. In "asm { push 1 }" the braces are at 4 and 13, leaving the 8 characters
      // between them. Scripts without all three parts get no such seed.
      const size_t open = script.find("asm");
      const size_t brace = script.find('{', open == std::string::npos ? 0 : open);
      const size_t close = script.rfind('}');
      if (open != std::string::npos && brace != std::string::npos && close != std::string::npos && close > brace)
        seed("swf5asm_fuzz", name, textBytes(script.substr(brace + 1, close - brace - 1)));
    }
  }
}

// --- movies ---------------------------------------------------------------------------

SWFFont seedFont() {
  // Static so that the bytes outlive the call for the font loaded from them. The next call
  // replaces them, by which time movie() has destroyed the earlier font.
  static Bytes file;
  tulotest::FontSpec spec;
  spec.name = "movie";
  spec.glyphs = {{'A', "10 14 A0 B7 31 51 81 56 00 00", 600, "00"}, {'B', "10 00", 500, "00"}};
  file = tulotest::fontFile(spec);
  return tulotest::loadFontBytes(file);
}

Bytes movie(int kind, int version) {
  Tulo_init();
  Tulo_useSWFVersion(version);
  // Static because the inputs made below point into these buffers. Each call refills them, so
  // nothing that reads them may be kept from one call to the next.
  static Bytes mp3, dbl;
  mp3 = tulotest::mp3Frames(tulotest::kHeader44k128, 417, 4);
  SWFMovie m = newSWFMovieWithVersion(version);
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, 255, 0, 0, 255);
  SWFShape_setRightFill(shape, fill);
  SWFShape_setLine(shape, 1, 0, 0, 0, 255);
  SWFShape_drawLine(shape, 40, 0);
  SWFShape_drawCurve(shape, 10, 10, -10, 10);
  SWFShape_drawLine(shape, -40, 0);
  // Every kind places this shape, and item is rotated between the two frames below, so each movie
  // has a changed placement besides what its kind adds.
  SWFDisplayItem item = SWFMovie_add(m, SWFBLOCK(shape));
  SWFDisplayItem_moveTo(item, 10, 10);
  SWFMovieClip clip = newSWFMovieClip();
  SWFMorph morph = newSWFMorphShape();
  // These stay null unless their case sets them, which the tests in the clean-up rely on; clip and
  // morph are made for every kind and freed without a test.
  SWFFont font = nullptr;
  SWFText text = nullptr;
  SWFTextField field = nullptr;
  SWFInput sound = nullptr;
  SWFSoundStream stream = nullptr;
  SWFBitmap bitmap = nullptr;
  SWFInput bitmapInput = nullptr;
  switch (kind) {
    case 0: {
      SWFAction action = compileSWFActionCode("x = 1; if (x) { trace(x); } function f(a) { return a; }");
      if (action) SWFMovie_add(m, SWFBLOCK(action));
      break;
    }
    case 1:
      SWFMovieClip_add(clip, SWFBLOCK(shape));
      SWFMovieClip_nextFrame(clip);
      SWFMovieClip_labelFrame(clip, "two");
      SWFMovieClip_nextFrame(clip);
      SWFDisplayItem_setName(SWFMovie_add(m, SWFBLOCK(clip)), "clip");
      SWFMovie_addExport(m, SWFBLOCK(clip), "clip");
      break;
    case 2: {
      // Both shapes get the same number of lines, 20 units long in one and 30 in the other,
      // because a morph pairs its start and end edges one to one.
      SWFShape a = SWFMorph_getShape1(morph), b = SWFMorph_getShape2(morph);
      SWFFill fa = SWFShape_addSolidFill(a, 0, 0, 255, 255);
      SWFShape_setRightFill(a, fa);
      SWFShape_drawLine(a, 20, 0);
      SWFShape_drawLine(a, 0, 20);
      SWFShape_addSolidFill(b, 0, 255, 0, 128);
      SWFShape_drawLine(b, 30, 0);
      SWFShape_drawLine(b, 0, 30);
      SWFDisplayItem_setRatio(SWFMovie_add(m, SWFBLOCK(morph)), 0.5f);
      destroySWFFill(fa);
      break;
    }
    case 3:
      font = seedFont();
      text = newSWFText2();
      SWFText_setFont(text, font);
      SWFText_setHeight(text, 20);
      // The strings use only A and B, the two glyphs seedFont defines.
      SWFText_addString(text, "ABBA", nullptr);
      SWFMovie_add(m, SWFBLOCK(text));
      field = newSWFTextField();
      SWFTextField_setFont(field, reinterpret_cast<SWFBlock>(font));
      SWFTextField_addChars(field, "AB");
      SWFTextField_addString(field, "BA");
      SWFMovie_add(m, SWFBLOCK(field));
      break;
    case 4:
      sound = newSWFInput_buffer(mp3.data(), int(mp3.size()));
      SWFSoundInstance_setLoopCount(
          SWFMovie_startSound(m, newSWFSound_fromInput(sound, SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ |
                                                                  SWF_SOUND_16BITS | SWF_SOUND_STEREO)),
          2);
      break;
    case 5:
      stream = newSWFSoundStream_fromInput(newSWFInput_buffer(mp3.data(), int(mp3.size())));
      SWFMovie_setSoundStream(m, stream);
      break;
    default: {
      tulotest::PngFixture f;
      f.width = 3;
      f.height = 2;
      f.colorType = PNG_COLOR_TYPE_RGBA;
      for (int i = 0; i < 24; ++i) f.samples.push_back(unsigned(i * 10));
      // dbl holds PNG bytes here, not a DBL file. The 24 samples are 3 * 2 pixels of four
      // channels, and the largest, 230, still fits in 8 bits.
      dbl = tulotest::makePng(f);
      bitmapInput = newSWFInput_buffer(dbl.data(), int(dbl.size()));
      bitmap = newSWFBitmap_fromInput(bitmapInput);
      if (bitmap) SWFMovie_add(m, SWFBLOCK(bitmap));
      break;
    }
  }
  SWFMovie_nextFrame(m);
  SWFDisplayItem_rotateTo(item, 30);
  SWFMovie_nextFrame(m);
  // Odd kinds ask for level 9 and even ones pass -1; movieSeeds then tells from the file's first
  // byte whether it came out compressed.
  const Bytes file = tulotest::movieBytes(m, kind % 2 ? 9 : -1);
  // The file's bytes are already taken, so the movie goes first and the blocks placed in it after.
  // The bitmap goes before its input, and the font after the text and field that use it.
  destroySWFMovie(m);
  if (text) destroySWFText(text);
  if (field) destroySWFTextField(field);
  destroySWFMovieClip(clip);
  destroySWFMorph(morph);
  destroySWFShape(shape);
  destroySWFFill(fill);
  if (bitmap) destroySWFBitmap(bitmap);
  if (bitmapInput) destroySWFInput(bitmapInput);
  if (font) destroySWFFont(font);
  if (sound) destroySWFInput(sound);
  if (stream) destroySWFSoundStream(stream);
  return file;
}

void movieSeeds() {
  for (int kind = 0; kind < 7; ++kind)
    for (int version : {4, 5, 6}) {
      Bytes file = movie(kind, version);
      seed("dump_fuzz", "movie" + std::to_string(kind) + "-v" + std::to_string(version) + ".swf", file);
      // A compressed movie starts with C and has 8 plain bytes before the compressed body. Its
      // expanded twin lets the fuzzer change tags directly instead of mostly breaking the
      // compressed data.
      if (file.size() > 8 && file[0] == 'C')
        seed("dump_fuzz", "movie" + std::to_string(kind) + "-v" + std::to_string(version) + "-plain.swf",
             tulotest::uncompressSWF(file));
    }
  Tulo_init();
}

// Programs for the API target: a fixed pseudo-random sequence (a linear
// congruential generator), so the seeds are the same on every machine.
void apiSeeds() {
  // One state runs through all 48 programs, so changing the length of one changes the bytes of all
  // after it.
  uint32_t state = 12345;
  for (int i = 0; i < 48; ++i) {
    // Lengths spread from 16 upwards and wrap at 600: program 16 has 16 + 592 = 608 bytes, program
    // 17 only 16 + 29 = 45.
    Bytes program(size_t(16 + (i * 37) % 600));
    for (uint8_t &b : program) {
      state = state * 1103515245u + 12345u;
      // Bits 16 to 23 are used because the low bits of such a generator repeat quickly; the lowest
      // just alternates.
      b = uint8_t(state >> 16);
    }
    seed("api_fuzz", "program" + std::to_string(i), program);
  }
}

void quiet(const char *, ...) {}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  root = argv[1];
  // Set before the first library call, so that messages about fixtures it refuses are dropped; the
  // seed functions go by empty or null results instead.
  Tulo_setErrorFunction(quiet);
  Tulo_setWarnFunction(quiet);
  imageSeeds();
  fontSeeds();
  soundSeeds();
  scriptSeeds();
  movieSeeds();
  apiSeeds();
  std::printf("fuzz_seeds: %d files in %s\n", written, root.string().c_str());
  return 0;
}
