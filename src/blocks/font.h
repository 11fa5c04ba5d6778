/* font.h -- SWFFont: a font definition file in memory (glyph outlines, the
 * code of each glyph, layout data) with its code-to-glyph maps.  A font is a
 * block that never writes a tag; movies embed its glyphs through font
 * characters (SWFFontCharacter, the DefineFont2 tag), also declared here. */
#ifndef TULO_FONT_H
#define TULO_FONT_H
#include "blocks/block.h"
#include "blocks/character.h"
#include "blocks/rect.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Font flag bits, laid out like the flag byte of a DefineFont2 tag. */
enum {
  SWF_FONT_HASLAYOUT = 0x80,
  SWF_FONT_SHIFTJIS = 0x40,
  SWF_FONT_SMALLTEXT = 0x20,
  SWF_FONT_ANSI = 0x10,
  SWF_FONT_WIDEOFFSETS = 0x08, /* never set on a font: the font character decides */
  SWF_FONT_WIDECODES = 0x04,   /* 16-bit codes: wideMap and kernInfo16 */
  SWF_FONT_ITALIC = 0x02,
  SWF_FONT_BOLD = 0x01
};

/* A kerning pair.  The fields are named codes, but every lookup compares
 * them with glyph indices: the left glyph, the right glyph, and the
 * adjustment added to the advance between them. */
struct kernInfo {
  byte code1;
  byte code2;
  short adjustment;
};

struct kernInfo16 {
  unsigned short code1;
  unsigned short code2;
  short adjustment;
};

struct SWFFont_s {
  struct SWFBlock_s block;       /* SWF_UNUSEDBLOCK; destroy hook only */
  char *name;                    /* NUL-terminated, owned */
  byte flags;                    /* SWF_FONT_* */
  int nGlyphs;
  unsigned short *glyphToCode;   /* nGlyphs codes */
  byte **glyphOffset;            /* nGlyphs + 1 pointers into shapes: glyph
                                    i is glyphOffset[i] .. glyphOffset[i+1] */
  byte *shapes;                  /* the outlines, back to back */
  short *advances;               /* nGlyphs, may be null */
  struct SWFRect_s *bounds;      /* nGlyphs records, inline */
  union {
    byte *charMap;               /* 256 glyph indices */
    unsigned short **wideMap;    /* 256 blocks of 256, a block null until a
                                    code with its high byte exists */
  } codeToGlyph;                 /* wideMap with SWF_FONT_WIDECODES */
  short ascent;
  short descent;
  short leading;
  unsigned short kernCount;
  union {
    struct kernInfo *k;
    struct kernInfo16 *w;        /* with SWF_FONT_WIDECODES */
  } kernTable;                   /* null when kernCount is 0 */
};

/* Whether the block is a font (newSWFFont, loadSWFFont*). */
BOOL SWFBlock_isFont(SWFBlock block);

/* ---- font characters --------------------------------------------------- */

/* A text record registered with a font character: the table collects its
 * codes when the font character completes. */
struct textList {
  struct textList *next;
  SWFTextRecord text;          /* not owned */
};

/* The DefineFont2 character through which one movie embeds the glyphs its
 * texts use; the movie's block list owns it.  An import placeholder
 * (newSWFDummyFontCharacter) has the code SWF_DEFINEFONT, no font and no
 * table; the movie that made it (SWFMovie_importFont) owns it. */
struct SWFFontCharacter_s {
  struct SWFCharacter_s character;
  SWFFont font;                /* not owned; null for a placeholder */
  byte flags;                  /* the DefineFont2 flag byte written */
  struct textList *textList;   /* nodes owned, newest first */
  int nGlyphs;                 /* entries of codeTable */
  unsigned short *codeTable;   /* the distinct codes used, ascending; storage
                                  grows by 32 entries */
  unsigned short *glyphs;      /* from completion: the font's glyph index of
                                  each entry of codeTable */
  SWFOutput out;               /* from completion: the DefineFont2 body */
};

/* The position of code in the font character's table, which is the glyph
 * index the DefineFont2 tag gives that character; -1 when the table does
 * not hold it (after completion also a code the font has no glyph for). */
int SWFFontCharacter_findCode(SWFFontCharacter fc, int code);
/* Whether the block is a font character made by newSWFFontCharacter. */
BOOL SWFBlock_isFontCharacter(SWFBlock block);
/* Whether the block is a font placeholder (newSWFDummyFontCharacter), also
 * after completion turned it into SWF_UNUSEDBLOCK. */
BOOL SWFBlock_isFontPlaceholder(SWFBlock block);

#ifdef __cplusplus
}

#include <vector>

namespace tulo {

// One record of a glyph outline, in absolute font units.  Start is the
// glyph origin, where an outline whose first record selects styles without
// a move begins; the dump writes no line for it.
struct GlyphRecord {
  enum Kind { Start, MoveTo, LineTo, CurveTo } kind;
  int x, y;                // the point reached (a curve's anchor)
  int controlX, controlY;  // a curve's control point
};

// Reads the outline of glyph index `glyph` (below nGlyphs) into records,
// never beyond the glyph's bytes.  An empty glyph gives no records.  The
// readers' expectations are reported through SWF_error and the reading goes
// on: a fill or line index width as "<operation>: bad file format (was
// expecting ...)", a style value of the first record as
// "SWFFont_getShape: bad file format (was expecting ...)".  Returns false
// when the bytes end before the end record; records then holds the records
// that were whole.
bool readGlyphOutline(SWFFont font, int glyph, const char *operation, std::vector<GlyphRecord> &records);

}  // namespace tulo
#endif
#endif
