// convert.cpp -- FreeType in, FontData out.
//
// Glyphs are loaded unscaled and unhinted, so that their points are the
// font's own units; everything then passes through one Scale.  Kerning comes
// from FT_Get_Kerning, which reads the font's kern table; kerning that a
// font keeps only in its GPOS table is not reachable that way.
#include "convert.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "outline.hpp"
#include "scale.hpp"

namespace tulofont {
namespace {

// Turns an opened font into a filled FontData in one pass driven by convertFont: openFace accepts
// or refuses the file, selectCodes fixes the list of characters, convertGlyph handles them one by
// one, and collectKerning pairs them up. That list is shared by the last two steps, so a glyph's
// position in it equals its position in FontData::glyphs, which is how kerning pairs name glyphs.
// Problems that stop the conversion return false with error set, while a missing kern table or
// surplus pairs only add a note.
constexpr unsigned kLastCode = 0xFFFF;
constexpr size_t kMaxGlyphs = 0xFFFF;    // the glyph count is 16-bit
constexpr size_t kMaxKernPairs = 0xFFFF; // and so is the pair count
constexpr size_t kMaxNameBytes = 255;    // the name length is one byte
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Must outlive every Face made from it, because FT_Done_FreeType also destroys the library's
// remaining faces.
struct Library {
  FT_Library lib = nullptr;
  ~Library() { if (lib) FT_Done_FreeType(lib); }
};

struct Face {
  FT_Face face = nullptr;
  ~Face() { if (face) FT_Done_Face(face); }
};

std::string codeName(unsigned code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", code);
  return text;
}

bool fitsShort(int v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

struct Selected {
  unsigned code;
  FT_UInt index;  // FreeType's glyph index
};

// Both branches yield ascending codes and skip glyph index 0, FreeType's mark for an unmapped
// code. Two codes may share one index; each still becomes its own glyph.
std::vector<Selected> selectCodes(FT_Face face, const std::vector<CodeRange> &ranges) {
  std::vector<Selected> out;
  if (ranges.empty()) {
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0 && c <= kLastCode;
         c = FT_Get_Next_Char(face, c, &index))
      out.push_back({static_cast<unsigned>(c), index});
    return out;
  }
  // One flag per code merges overlapping or unordered ranges: U+0041-0043 with U+0042-0045 selects
  // five codes, once each. Ranges must end by U+FFFF, since the indexing is unchecked.
  std::vector<bool> wanted(kLastCode + 1);
  for (const CodeRange &r : ranges)
    for (unsigned c = r.first; c <= r.last; ++c) wanted[c] = true;
  for (unsigned c = 0; c <= kLastCode; ++c) {
    if (!wanted[c]) continue;
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index != 0) out.push_back({c, index});
  }
  return out;
}

// Once FT_New_Face succeeds, the face belongs to the caller's Face, so the later refusals here
// need no cleanup.
bool openFace(const std::string &path, FT_Library lib, FT_Face &face, std::string &error) {
  // FreeType's own errors do not say why a file cannot be opened.
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  const FT_Error e = FT_New_Face(lib, path.c_str(), 0, &face);
  if (e == FT_Err_Unknown_File_Format) {
    error = path + " is not a font that FreeType can read";
    return false;
  }
  if (e) {
    error = path + ": FreeType cannot read the font (error " + std::to_string(e) + ")";
    return false;
  }
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = path + " has no outlines (a bitmap font is not supported)";
    return false;
  }
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    error = path + " has no Unicode character map";
    return false;
  }
  return true;
}

bool convertGlyph(FT_Face face, const Selected &s, const Scale &scale, Glyph &glyph, std::string &error) {
  const std::string name = codeName(s.code);
  if (FT_Load_Glyph(face, s.index, kLoadFlags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    error = name + ": FreeType cannot load its outline";
    return false;
  }
  // Refers to the face's own glyph slot: a reversal changes it in place and must come before
  // encodeOutline reads the points. The next FT_Load_Glyph replaces it.
  FT_Outline &outline = face->glyph->outline;
  // The shape fills to the right of its edges, as TrueType contours run;
  // PostScript (CFF) contours run the other way.
  if (FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_POSTSCRIPT) FT_Outline_Reverse(&outline);

  glyph.code = s.code;
  if (!encodeOutline(outline, scale, glyph.outline, error)) {
    error = name + ": " + error;
    return false;
  }
  glyph.advance = scale.units(double(face->glyph->metrics.horiAdvance));
  FT_BBox box;
  FT_Outline_Get_BBox(&outline, &box);
  glyph.bounds.minX = scale.units(double(box.xMin));
  glyph.bounds.maxX = scale.units(double(box.xMax));
  // Negating swaps the ends: in a 2048-unit em, yMax 1400 and yMin -400 become minY -700 and maxY
  // 200.
  glyph.bounds.minY = -scale.units(double(box.yMax));  // y points down in the file
  glyph.bounds.maxY = -scale.units(double(box.yMin));
  if (!fitsShort(glyph.advance)) {
    error = name + ": its advance does not fit the font file";
    return false;
  }
  return true;
}

// Pairs between the converted glyphs, named by their positions.
void collectKerning(FT_Face face, const std::vector<Selected> &selected, const Scale &scale, FontData &font,
                    std::vector<std::string> &notes, const std::string &path) {
  if (!FT_HAS_KERNING(face)) {
    notes.push_back(path + " has no kern table: the font gets no kerning pairs");
    return;
  }
  size_t dropped = 0;
  // Tries every ordered pair, since left-right and right-left may differ, so the work grows with
  // the square of the selection.
  for (size_t i = 0; i < selected.size(); ++i) {
    for (size_t j = 0; j < selected.size(); ++j) {
      FT_Vector k;
      if (FT_Get_Kerning(face, selected[i].index, selected[j].index, FT_KERNING_UNSCALED, &k) != 0) continue;
      const int adjustment = scale.units(double(k.x));
      // Tested after scaling, so a small kern that rounds to 0 takes no slot. Values outside 16
      // bits are skipped without being counted as dropped.
      if (adjustment == 0 || !fitsShort(adjustment)) continue;
      // The loop runs on past the limit just to count: 65540 usable pairs keep 65535 and report 5.
      if (font.kerning.size() == kMaxKernPairs) {
        ++dropped;
        continue;
      }
      font.kerning.push_back({static_cast<unsigned>(i), static_cast<unsigned>(j), adjustment});
    }
  }
  if (dropped)
    notes.push_back(std::to_string(dropped) + " kerning pairs beyond the first 65535 are left out; select fewer characters with --chars");
}

}  // namespace

bool convertFont(const std::string &path, const Options &options, FontData &font,
                 std::vector<std::string> &notes, std::string &error) {
  Library library;
  if (FT_Init_FreeType(&library.lib) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  // Declared after library so that it is destroyed first.
  Face face;
  if (!openFace(path, library.lib, face.face, error)) return false;
  const Scale scale(face.face->units_per_EM);

  const std::vector<Selected> selected = selectCodes(face.face, options.ranges);
  if (selected.empty()) {
    error = "none of the selected characters is in " + path;
    return false;
  }
  // Codes 0 to U+FFFF make 65536, one more than the count field holds, so this triggers only when
  // all of them are mapped.
  if (selected.size() > kMaxGlyphs) {
    error = path + " has more than 65535 characters: select fewer with --chars";
    return false;
  }

  // Anything the caller had in font survives the earlier failures but not those below, which can
  // leave it partly filled.
  font = FontData{};
  // The family name is used only if no name was given and the font has one; with neither, the name
  // stays empty.
  font.name = options.name.empty() && face.face->family_name ? face.face->family_name : options.name;
  if (font.name.size() > kMaxNameBytes) font.name.resize(kMaxNameBytes);
  font.bold = options.bold;
  font.italic = options.italic;
  font.layout = options.layout;
  for (const Selected &s : selected) {
    Glyph glyph;
    if (!convertGlyph(face.face, s, scale, glyph, error)) return false;
    font.glyphs.push_back(std::move(glyph));
  }

  const FT_Face f = face.face;
  font.ascent = scale.units(double(f->ascender));
  font.descent = scale.units(-double(f->descender));  // FreeType counts it negative
  // The gap is worked out in font units and rounded once. With height 2500, ascender 1900 and
  // descender -500 it is 100, or 50 in the file for a 2048-unit em.
  font.leading = scale.units(double(f->height - f->ascender + f->descender));
  if (!fitsShort(font.ascent) || !fitsShort(font.descent) || !fitsShort(font.leading)) {
    error = path + ": its ascent, descent or line gap does not fit the font file";
    return false;
  }
  // The writer stores pairs only with layout, so the pair search is skipped without it, and so is
  // its note about a missing kern table.
  if (options.layout) collectKerning(f, selected, scale, font, notes, path);
  return true;
}

}  // namespace tulofont
