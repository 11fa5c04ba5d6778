// tulo-font: TrueType and OpenType fonts in, font definition files out.
// The files are loaded with the library and compared with what FreeType
// itself reads from the same fonts, scaled to 1024 units per em with y
// pointing down.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testutil.hpp"
#include "toolrun.hpp"

extern "C" {
#include "blocks/font.h"
}

using namespace tulotest;

namespace {

// Installed by scripts/setup.sh (fonts-dejavu-core, fonts-freefont-otf).
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kFreeSansCff[] = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
// Must name the same codes as latinCodes(), because the tests compare glyph counts and indices
// with that list.
const char kLatinRanges[] = "U+0020-007E,U+00C0-00FF";

// Lets a unique_ptr own a library font, so that it is destroyed even when an ASSERT leaves the
// test early.
struct FontDeleter { void operator()(SWFFont f) const { destroySWFFont(f); } };
using FontPtr = std::unique_ptr<SWFFont_s, FontDeleter>;

// Suite and test name together form the directory name, so this needs a running test, and tests
// with the same name in different suites stay apart.
std::string scratch() {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  return scratchDir(std::string("tulo-font_") + info->test_suite_name() + "_" + info->name());
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Gives null both when the file cannot be opened and when the library returns no font, so callers
// need a single check.
FontPtr loadFile(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  FontPtr font(loadSWFFontFromFile(f));
  fclose(f);
  return font;
}

// Runs tulo-font and loads its output.
FontPtr convert(const std::string &input, std::vector<std::string> options, ToolResult *run = nullptr) {
  const std::string out = scratch() + "/out.font";
  // The options come first, then the input, then the output, which is the order of the command
  // line.
  options.push_back(input);
  options.push_back(out);
  const ToolResult r = runTool("tulo-font", options);
  if (run) *run = r;
  // An ASSERT cannot be used in a function that returns a value. The failure is recorded here, and
  // the test itself stops at its null check if there is no font to load.
  EXPECT_EQ(r.status, 0) << r.output;
  return loadFile(out);
}

// FreeType's view of a font, in the file's units.
class Reference {
 public:
  // A font that cannot be opened leaves a null face, which the destructor allows for. The other
  // methods need a face. The Unicode charmap is selected so that character codes can be looked up
  // directly.
  explicit Reference(const char *path) {
    FT_Init_FreeType(&lib_);
    if (FT_New_Face(lib_, path, 0, &face_) == 0) FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    else face_ = nullptr;
  }
  // The face goes first: FT_Done_FreeType also destroys the faces that still belong to the
  // library, so the other order would release it twice.
  ~Reference() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FT_Face face() const { return face_; }

  // Scales from the font's own units to 1024 per em without rounding. At 2048 units per em, 1901
  // becomes 950.5.
  double exact(double v) const { return v * 1024.0 / face_->units_per_EM; }
  // lround takes halves away from zero, so 950.5 gives 951 and -65.5 gives -66. Since this is
  // symmetrical, negating before or after the rounding gives the same result, and the y flips
  // below rely on that.
  long units(double v) const { return std::lround(exact(v)); }

  // Codes of the ranges that the font maps, ascending.
  std::vector<unsigned> codes(unsigned first, unsigned last) const {
    std::vector<unsigned> out;
    // Both ends are included. FreeType returns glyph index 0 for a code that the font does not
    // map.
    for (unsigned c = first; c <= last; ++c)
      if (FT_Get_Char_Index(face_, c)) out.push_back(c);
    return out;
  }

  // The outline belongs to the face's single glyph slot: the next load replaces it, so it must be
  // used before then. The same call fills face()->glyph->metrics, which the tests read afterwards.
  // Without scaling, the coordinates are in font units.
  FT_Outline *load(unsigned code) const {
    if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, code), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return nullptr;
    return &face_->glyph->outline;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// The two ranges are ascending and do not overlap, so the joined list is ascending too. The tests
// use a position in it as the expected glyph index.
std::vector<unsigned> latinCodes(const Reference &ref) {
  std::vector<unsigned> codes = ref.codes(0x20, 0x7E);
  const std::vector<unsigned> more = ref.codes(0xC0, 0xFF);
  codes.insert(codes.end(), more.begin(), more.end());
  return codes;
}

// Takes a character code, not a glyph index. The text is the caller's to free, and a null result
// reads as an empty shape.
std::string dump(SWFFont font, unsigned code) {
  char *text = SWFFont_getShape(font, int(code));
  std::string s = text ? text : "";
  free(text);
  return s;
}

// The dump the library gives for a quadratic FreeType outline: FreeType's
// own decomposition (implied on-curve points, contours starting off the
// curve), each point scaled and rounded, y flipped; edges whose rounded
// deltas are all 0 are not stored, and a move without an edge after it
// merges into the next or is dropped.
struct ExpectedDump {
  const Reference *ref;
  std::string text = {};
  long x = 0, y = 0;       // the pen
  long moveX = 0, moveY = 0;
  bool moved = false;      // a move waits for its first edge
  bool cubic = false;

  void at(const FT_Vector *p, long &px, long &py) const {
    px = ref->units(double(p->x));
    py = -ref->units(double(p->y));
  }
  // Writes the waiting move just before the first edge that follows it. Of several moves in a row
  // only the last is written, and a move at the end of the outline never is.
  void edge(const std::string &line) {
    if (moved) text += "moveto " + std::to_string(moveX) + "," + std::to_string(moveY) + "\n";
    moved = false;
    text += line;
  }
  // The callbacks are static because FreeType takes plain function pointers; the object arrives
  // through the user argument. Returning 0 lets the decomposition go on, and any other value would
  // stop it.
  static int moveTo(const FT_Vector *to, void *user) {
    auto *d = static_cast<ExpectedDump *>(user);
    d->at(to, d->x, d->y);
    d->moveX = d->x;
    d->moveY = d->y;
    d->moved = true;
    return 0;
  }
  static int lineTo(const FT_Vector *to, void *user) {
    auto *d = static_cast<ExpectedDump *>(user);
    long px, py;
    d->at(to, px, py);
    // The comparison uses rounded points. A line from 100 to 101 at 2048 units per em runs from 50
    // to 50.5, which rounds to 51, so it is kept; from 101 to 102 both ends round to 51 and it is
    // dropped.
    if (px == d->x && py == d->y) return 0;
    d->x = px;
    d->y = py;
    d->edge("lineto " + std::to_string(px) + "," + std::to_string(py) + "\n");
    return 0;
  }
  static int conicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
    auto *d = static_cast<ExpectedDump *>(user);
    long cx, cy, px, py;
    d->at(control, cx, cy);
    d->at(to, px, py);
    // A curve is dropped only if its control point also rounds to the pen. One that returns to its
    // start by way of another point still has an edge.
    if (cx == d->x && cy == d->y && px == d->x && py == d->y) return 0;
    d->x = px;
    d->y = py;
    d->edge("curveto " + std::to_string(cx) + "," + std::to_string(cy) + " " + std::to_string(px) + "," +
            std::to_string(py) + "\n");
    return 0;
  }
  // Only notes that a cubic came up, which expectedDump() then reports, since this comparison
  // holds for quadratic outlines alone.
  static int cubicTo(const FT_Vector *, const FT_Vector *, const FT_Vector *, void *user) {
    static_cast<ExpectedDump *>(user)->cubic = true;
    return 0;
  }
};

std::string expectedDump(const Reference &ref, FT_Outline *outline) {
  ExpectedDump d{&ref};
  // The two zeros are the shift and delta that FreeType applies to coordinates; at 0 the callbacks
  // get plain font units.
  const FT_Outline_Funcs funcs = {ExpectedDump::moveTo, ExpectedDump::lineTo, ExpectedDump::conicTo,
                                  ExpectedDump::cubicTo, 0, 0};
  FT_Outline_Decompose(outline, &funcs, &d);
  EXPECT_FALSE(d.cubic);
  return d.text;
}

// --- parsing dumps for the geometric checks -----------------------------------------

struct Pt { double x, y; };
// For a straight piece the control point is just a copy of the start and is not used.
struct Piece { Pt from, control, to; bool curve; };

// Turns a dump back into edges, each with its own start point. If contours are asked for, it also
// collects the edge ends, one list for each move. The text must start with a move, because the
// edges are added to the last contour, and any word other than moveto or lineto is read as a
// curve.
std::vector<Piece> pieces(const std::string &text, std::vector<std::vector<Pt>> *contours = nullptr) {
  std::vector<Piece> out;
  std::istringstream in(text);
  std::string op;
  Pt pen{0, 0};
  while (in >> op) {
    char comma;
    Pt a{}, c{};
    if (op == "moveto") {
      in >> a.x >> comma >> a.y;
      if (contours) contours->push_back({a});
    } else if (op == "lineto") {
      in >> a.x >> comma >> a.y;
      out.push_back({pen, pen, a, false});
      if (contours) contours->back().push_back(a);
    } else {
      in >> c.x >> comma >> c.y >> a.x >> comma >> a.y;
      out.push_back({pen, c, a, true});
      if (contours) contours->back().push_back(a);
    }
    pen = a;
  }
  return out;
}

// Points along FreeType's outline, densely, in the file's space (exact).
struct Sampler {
  const Reference *ref;
  // One polyline per contour, kept apart so that no segment joins the end of one contour to the
  // start of the next.
  std::vector<std::vector<Pt>> lines = {};
  Pt pen{0, 0};

  // Flips y like the dump but leaves out the rounding, so a measured distance includes the
  // rounding error of the converter.
  Pt file(const FT_Vector *v) const { return {ref->exact(double(v->x)), -ref->exact(double(v->y))}; }
  static int moveTo(const FT_Vector *to, void *user) {
    auto *s = static_cast<Sampler *>(user);
    s->pen = s->file(to);
    s->lines.push_back({s->pen});
    return 0;
  }
  static int lineTo(const FT_Vector *to, void *user) {
    auto *s = static_cast<Sampler *>(user);
    s->pen = s->file(to);
    s->lines.back().push_back(s->pen);
    return 0;
  }
  static int conicTo(const FT_Vector *c, const FT_Vector *to, void *user) {
    auto *s = static_cast<Sampler *>(user);
    const Pt p0 = s->pen, p1 = s->file(c), p2 = s->file(to);
    // Starts at 1 because the start of the curve, t = 0, is already the last point of the line.
    for (int i = 1; i <= 256; ++i) {
      const double t = i / 256.0, u = 1 - t;
      s->lines.back().push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                                 u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    s->pen = p2;
    return 0;
  }
  // The same sampling with the cubic weights. These points stand for the true curve that the
  // converter's quadratic pieces are measured against.
  static int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    auto *s = static_cast<Sampler *>(user);
    const Pt p0 = s->pen, p1 = s->file(c1), p2 = s->file(c2), p3 = s->file(to);
    for (int i = 1; i <= 256; ++i) {
      const double t = i / 256.0, u = 1 - t;
      s->lines.back().push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                 u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    s->pen = p3;
    return 0;
  }

  // Gives the distance to the nearest segment of any contour. The point is projected on each
  // segment and t is clamped to its ends: for (0, 0) to (10, 0) and the point (13, 4), t is 1.3,
  // becomes 1, and the distance is 5. With nothing sampled the result is 1e300, which fails any
  // tolerance.
  double distance(Pt p) const {
    double best = 1e300;
    for (const auto &line : lines) {
      for (size_t i = 1; i < line.size(); ++i) {
        const Pt a = line[i - 1], b = line[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
        // A segment of length zero is treated as its start point, which avoids a division by zero.
        double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
        t = std::max(0.0, std::min(1.0, t));
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
      }
    }
    return best;
  }
};

// Twice the signed area of each contour of a dump (by its edge ends).
std::vector<double> contourAreas(const std::string &text) {
  std::vector<std::vector<Pt>> contours;
  pieces(text, &contours);
  std::vector<double> areas;
  for (const auto &c : contours) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
      // The index wraps round to close the contour; a last point equal to the first adds 0. For
      // the DejaVu 'l', 92 wide and 778 high, the sum is 143152, which is 2 * 92 * 778. The sign
      // tells which way the contour runs.
      const Pt p = c[i], q = c[(i + 1) % c.size()];
      a += p.x * q.y - q.x * p.y;
    }
    areas.push_back(a);
  }
  return areas;
}

}  // namespace

class TuloFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLibrary();
    // A fatal failure in SetUp keeps the test body from running, so a missing font gives this one
    // message.
    ASSERT_TRUE(exists(kDejaVu)) << kDejaVu << " is missing: run scripts/setup.sh";
  }
};

TEST_F(TuloFontTest, DejaVuMetricsMatchFreeType) {
  ToolResult run;
  FontPtr font = convert(kDejaVu, {"--chars", kLatinRanges}, &run);
  ASSERT_NE(font, nullptr);
  // A successful conversion prints nothing, neither messages nor warnings.
  EXPECT_EQ(run.output, "");
  const Reference ref(kDejaVu);
  ASSERT_NE(ref.face(), nullptr);
  FT_Face face = ref.face();

  EXPECT_STREQ(SWFFont_getName(font.get()), "DejaVu Sans");
  EXPECT_EQ(SWFFont_getFlags(font.get()), SWF_FONT_HASLAYOUT);  // codes up to 0xFF: 8-bit
  EXPECT_EQ(SWFFont_getScaledAscent(font.get()), ref.units(face->ascender));
  // FreeType gives the descender as a negative number, while the font file holds a positive one:
  // 483 * 1024 / 2048 = 241.5, rounded to 242.
  EXPECT_EQ(SWFFont_getScaledDescent(font.get()), ref.units(-face->descender));
  // What the line height leaves after ascent and descent: 2384 - 1901 - 483 = 0.
  EXPECT_EQ(SWFFont_getScaledLeading(font.get()), ref.units(face->height - face->ascender + face->descender));
  // DejaVu Sans: 2048 units, ascender 1901, descender -483, line height 2384.
  EXPECT_EQ(SWFFont_getScaledAscent(font.get()), 951);
  EXPECT_EQ(SWFFont_getScaledDescent(font.get()), 242);
  EXPECT_EQ(SWFFont_getScaledLeading(font.get()), 0);

  const std::vector<unsigned> codes = latinCodes(ref);
  ASSERT_EQ(font->nGlyphs, int(codes.size()));
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    ASSERT_EQ(SWFFont_findGlyphCode(font.get(), int(codes[i])), int(i));  // ascending code order
    FT_Outline *outline = ref.load(codes[i]);
    ASSERT_NE(outline, nullptr);
    // Reads the glyph slot that ref.load() has just filled, so the load has to come first.
    EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), int(i)), ref.units(face->glyph->metrics.horiAdvance));
    FT_BBox box;
    // This is the box of the curve itself, not of its control points, which can lie outside it.
    FT_Outline_Get_BBox(outline, &box);
    const SWFRect b = SWFFont_getGlyphBounds(font.get(), int(i));
    EXPECT_EQ(b->minX, ref.units(box.xMin));
    EXPECT_EQ(b->maxX, ref.units(box.xMax));
    // Flipping y swaps the ends: the highest point of the outline becomes the smallest y.
    EXPECT_EQ(b->minY, -ref.units(box.yMax));
    EXPECT_EQ(b->maxY, -ref.units(box.yMin));
  }
}

TEST_F(TuloFontTest, DejaVuOutlinesMatchFreeType) {
  FontPtr font = convert(kDejaVu, {"--chars", kLatinRanges});
  ASSERT_NE(font, nullptr);
  const Reference ref(kDejaVu);
  // 'l' in DejaVu Sans: one contour (193, 1556) (377, 1556) (377, 0) (193, 0)
  // at 2048 units; halves round away from zero.
  EXPECT_EQ(dump(font.get(), 'l'), "moveto 97,-778\nlineto 189,-778\nlineto 189,0\nlineto 97,0\nlineto 97,-778\n");
  // The space has a glyph and an advance but no outline.
  EXPECT_EQ(dump(font.get(), ' '), "");
  // Made after the conversion, so that it covers the reading of the shapes below.
  MessageCapture capture;
  for (unsigned code : latinCodes(ref)) {
    SCOPED_TRACE(code);
    FT_Outline *outline = ref.load(code);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(dump(font.get(), code), expectedDump(ref, outline));
  }
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(TuloFontTest, DejaVuKerningMatchesFreeType) {
  FontPtr font = convert(kDejaVu, {"--chars", kLatinRanges});
  ASSERT_NE(font, nullptr);
  const Reference ref(kDejaVu);
  FT_Face face = ref.face();
  ASSERT_TRUE(FT_HAS_KERNING(face));
  const std::vector<unsigned> codes = latinCodes(ref);
  int pairs = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    for (size_t j = 0; j < codes.size(); ++j) {
      FT_Vector k;
      // Unscaled kerning is in font units, as ref.units() expects.
      FT_Get_Kerning(face, FT_Get_Char_Index(face, codes[i]), FT_Get_Char_Index(face, codes[j]),
                     FT_KERNING_UNSCALED, &k);
      const int expected = int(ref.units(double(k.x)));
      // Counts the pairs the file should hold. At 2048 units per em even a kerning of 1 gives 0.5
      // and rounds to 1, so here the pairs left out are those without kerning.
      if (expected) ++pairs;
      // Stops at the first wrong pair; with every code paired with every other, one fault could
      // otherwise print thousands of failures.
      ASSERT_EQ(SWFFont_getCharacterKern(font.get(), int(i), int(j)), expected) << codes[i] << " " << codes[j];
    }
  }
  EXPECT_EQ(font->kernCount, pairs);
  // A V: -131 of 2048 units, -65.5 rounded away from zero.
  const int a = SWFFont_findGlyphCode(font.get(), 'A'), v = SWFFont_findGlyphCode(font.get(), 'V');
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), a, v), -66);
  // The width of a string includes the kerning between its characters, so the 66 units are taken
  // off the two advances.
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "AV"),
            SWFFont_getCharacterAdvance(font.get(), a) - 66 + SWFFont_getCharacterAdvance(font.get(), v));
}

TEST_F(TuloFontTest, OptionsSetFlagsNameAndLayout) {
  // The flags are compared as a whole, so a row also fails when the tool sets a flag that its
  // options did not ask for.
  struct Row {
    const char *name;
    std::vector<std::string> options;
    byte flags;
    const char *fontName;
  };
  const Row rows[] = {
    {"bold and italic", {"--chars", "U+0041-005A", "--bold", "--italic"},
     SWF_FONT_HASLAYOUT | SWF_FONT_BOLD | SWF_FONT_ITALIC, "DejaVu Sans"},
    {"a name", {"--chars", "U+0041-005A", "--name", "Body"}, SWF_FONT_HASLAYOUT, "Body"},
    {"no layout", {"--chars", "U+0041-005A", "--no-layout"}, 0, "DejaVu Sans"},
    {"codes above 255", {"--chars", "U+0041,U+0100-017F"}, SWF_FONT_HASLAYOUT | SWF_FONT_WIDECODES, "DejaVu Sans"},
  };
  const Reference ref(kDejaVu);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    FontPtr font = convert(kDejaVu, row.options);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SWFFont_getFlags(font.get()), row.flags);
    EXPECT_STREQ(SWFFont_getName(font.get()), row.fontName);
    const int g = SWFFont_findGlyphCode(font.get(), 'A');
    // 'A' is the lowest code selected in each row, and glyphs are in code order.
    ASSERT_EQ(g, 0);
    if (row.flags & SWF_FONT_HASLAYOUT) {
      EXPECT_GT(SWFFont_getCharacterAdvance(font.get(), g), 0);
    } else {
      // Without layout data the getters answer 0, where the other rows have a real advance.
      EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), g), 0);
      EXPECT_EQ(SWFFont_getScaledAscent(font.get()), 0);
      EXPECT_EQ(font->kernCount, 0);
    }
    if (row.flags & SWF_FONT_WIDECODES) {
      // The 1 is for 'A'; the rest are the codes of the second range that the font maps. U+017F
      // ends that range, so it must be the last glyph.
      EXPECT_EQ(font->nGlyphs, 1 + int(ref.codes(0x100, 0x17F).size()));
      EXPECT_EQ(SWFFont_findGlyphCode(font.get(), 0x17F), font->nGlyphs - 1);
    }
    // The options change names, flags and layout, but the outline has to stay the same in every
    // row.
    EXPECT_EQ(dump(font.get(), 'A'), expectedDump(ref, ref.load('A')));
  }
}

TEST_F(TuloFontTest, EveryCharacterByDefault) {
  // DejaVu Sans's outlines need 32-bit offsets.
  FontPtr font = convert(kDejaVu, {});
  ASSERT_NE(font, nullptr);
  const Reference ref(kDejaVu);
  // The upper limit is 0xFFFF because the font file holds 16-bit codes.
  EXPECT_EQ(font->nGlyphs, int(ref.codes(0, 0xFFFF).size()));
  // The entry after the last glyph marks the end of the shapes, so the difference is the size of
  // all of them. Above 0xFFFF, 16-bit offsets could not reach the last ones.
  EXPECT_GT(font->glyphOffset[font->nGlyphs] - font->glyphOffset[0], 0xFFFF);
  for (unsigned code : {0x41u, 0x416u, 0x2211u}) {  // A, Cyrillic Zhe, n-ary sum
    SCOPED_TRACE(code);
    EXPECT_EQ(dump(font.get(), code), expectedDump(ref, ref.load(code)));
  }
}

// The dump format has no cubic edges, so the converter must replace them with quadratic ones and
// the text cannot be compared directly. Instead, points on the converted edges are measured
// against the densely sampled original.
TEST_F(TuloFontTest, CffCubicsStayWithinTheTolerance) {
  ASSERT_TRUE(exists(kFreeSansCff)) << kFreeSansCff << " is missing: run scripts/setup.sh";
  ToolResult run;
  FontPtr font = convert(kFreeSansCff, {"--chars", "U+0020-007E"}, &run);
  ASSERT_NE(font, nullptr);
  const Reference ref(kFreeSansCff);
  FT_Face face = ref.face();
  EXPECT_EQ(SWFFont_getScaledAscent(font.get()), ref.units(face->ascender));
  EXPECT_EQ(SWFFont_getScaledDescent(font.get()), ref.units(-face->descender));
  MessageCapture capture;
  const std::vector<unsigned> codes = ref.codes(0x20, 0x7E);
  ASSERT_EQ(font->nGlyphs, int(codes.size()));
  for (size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    FT_Outline *outline = ref.load(codes[i]);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), int(i)), ref.units(face->glyph->metrics.horiAdvance));
    // A new sampler for each glyph, or the lines of earlier glyphs would count as near ones.
    Sampler sampler{&ref};
    const FT_Outline_Funcs funcs = {Sampler::moveTo, Sampler::lineTo, Sampler::conicTo, Sampler::cubicTo, 0, 0};
    FT_Outline_Decompose(outline, &funcs, &sampler);
    // 0.5 units of approximation, then rounding: at most 0.5 on each axis
    // for the ends, less for the curve between them.
    for (const Piece &p : pieces(dump(font.get(), codes[i]))) {
      // Both ends and three points between them are checked on each piece, with the quadratic
      // weights for a curve and plain interpolation for a line.
      for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const double u = 1 - t;
        const Pt q = p.curve ? Pt{u * u * p.from.x + 2 * u * t * p.control.x + t * t * p.to.x,
                                  u * u * p.from.y + 2 * u * t * p.control.y + t * t * p.to.y}
                             : Pt{u * p.from.x + t * p.to.x, u * p.from.y + t * p.to.y};
        // Rounding by up to 0.5 on both axes moves a point by at most 0.71; with the 0.5 of
        // approximation that makes 1.21, just under the limit.
        ASSERT_LE(sampler.distance(q), 1.25) << "at " << q.x << "," << q.y;
      }
    }
  }
  EXPECT_TRUE(capture.errors().empty());
  // PostScript contours run the other way round: the converter turns them
  // so that both fonts fill on the same side.
  FontPtr dejavu = convert(kDejaVu, {"--chars", "U+006C"});
  ASSERT_NE(dejavu, nullptr);
  const std::vector<double> trueType = contourAreas(dump(dejavu.get(), 'l'));
  const std::vector<double> cff = contourAreas(dump(font.get(), 'l'));
  ASSERT_EQ(trueType.size(), 1u);
  ASSERT_EQ(cff.size(), 1u);
  // The product is positive only if both areas have the same sign, that is, if both contours run
  // the same way.
  EXPECT_GT(trueType[0] * cff[0], 0);
  // FreeSans has a kern table, but no pair among these characters.
  EXPECT_EQ(run.output, "");
}

struct ErrorCase {
  const char *name;
  std::vector<std::string> args;  // "$DIR" stands for the test's directory
  int status;
  std::string message;            // the first line printed
};

TEST_F(TuloFontTest, FailuresLeaveNoOutput) {
  const std::string dir = scratch();
  writeFile(dir + "/text.ttf", fromHex("68 65 6C 6C 6F 0A"));
  const std::string out = dir + "/out.font";
  // Status 1 is for runs that fail on a file or on what the font contains, 2 for a command line
  // that is rejected.
  const ErrorCase cases[] = {
    {"missing input", {dir + "/missing.ttf", out}, 1,
     "tulo-font: cannot open " + dir + "/missing.ttf: No such file or directory"},
    {"not a font", {dir + "/text.ttf", out}, 1, "tulo-font: " + dir + "/text.ttf is not a font that FreeType can read"},
    {"no selected character in the font", {"--chars", "U+0378-0379", kDejaVu, out}, 1,
     std::string("tulo-font: none of the selected characters is in ") + kDejaVu},
    {"unwritable output", {"--chars", "U+0041", kDejaVu, dir + "/no/such/dir/out.font"}, 1,
     "tulo-font: cannot write " + dir + "/no/such/dir/out.font: No such file or directory"},
    {"--chars above U+FFFF", {"--chars", "U+1F600", kDejaVu, out}, 2,
     "tulo-font: --chars: U+1F600 is above U+FFFF: the font file holds 16-bit codes"},
    {"--chars backwards", {"--chars", "U+007E-0020", kDejaVu, out}, 2, "tulo-font: --chars: U+007E-0020 runs backwards"},
    {"--chars not hexadecimal", {"--chars", "U+00G0", kDejaVu, out}, 2,
     "tulo-font: --chars: unexpected \"G0\" after U+00"},
    {"--chars empty item", {"--chars", "U+0041,,U+0042", kDejaVu, out}, 2,
     "tulo-font: --chars: \",U+0042\" does not start with a hexadecimal code such as U+0041"},
    {"--chars without ranges", {kDejaVu, out, "--chars"}, 2, "tulo-font: --chars needs ranges such as U+0020-007E"},
    {"unknown option", {"--wide", kDejaVu, out}, 2, "tulo-font: unknown option --wide"},
    {"one file only", {kDejaVu}, 2, "tulo-font: an input font and an output file are needed"},
    {"name too long", {"--name", std::string(256, 'n'), kDejaVu, out}, 2,
     "tulo-font: --name: a name has at most 255 bytes"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = runTool("tulo-font", c.args);
    EXPECT_FALSE(r.signalled);
    EXPECT_EQ(r.status, c.status);
    // at() throws if the tool printed nothing, which fails the test instead of reading past the
    // end. The whole first line has to match, not just a part of it.
    EXPECT_EQ(trimmedLines(r.output).at(0), c.message);
    EXPECT_FALSE(exists(out));
  }
  // Nothing was left behind: no output, no temporary file.
  std::vector<std::string> left;
  // Catches leftovers under any name, where the check in the loop looks only for the output
  // itself.
  for (const auto &e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"text.ttf"});
}

// The counterpart of the test above: when the output file already exists, a failed run must leave
// its bytes alone. The font does not map U+0378, so the tool fails after reading a valid font.
TEST_F(TuloFontTest, AFailureKeepsAnEarlierOutput) {
  const std::string dir = scratch();
  const std::string out = dir + "/out.font";
  writeFile(out, fromHex("01 02 03"));
  const ToolResult r = runTool("tulo-font", {"--chars", "U+0378", kDejaVu, out});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(hex(readFile(out)), "01 02 03");
}
