/* text.h -- SWFText: static text, the DefineText and DefineText2 tags.  A
 * text is a chain of records, each a run of character codes in one font,
 * height, colour and spacing, with an optional position. */
#ifndef TULO_TEXT_H
#define TULO_TEXT_H
#include "blocks/character.h"
#include "blocks/font.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Style flags of a record, as its TEXTRECORD writes them. */
enum {
  SWF_TEXT_HAS_FONT = 0x08,     /* font id and height */
  SWF_TEXT_HAS_COLOR = 0x04,
  SWF_TEXT_HAS_YOFFSET = 0x02,
  SWF_TEXT_HAS_XOFFSET = 0x01
};

struct SWFTextRecord_s {
  struct SWFTextRecord_s *next;
  byte flags;                     /* SWF_TEXT_HAS_*: what this record writes */
  BOOL isBrowserFont;             /* a browser font was given and refused */
  BOOL isResolved;                /* bound to fontCharacter by the host */
  SWFFont font;                   /* not owned; kept when the record is bound */
  SWFFontCharacter fontCharacter; /* SWFTextRecord_setFontCharacter's, or null:
                                     each movie then uses its own for font */
  byte r, g, b, a;
  int x, y;                       /* twips, written with their flags only */
  int height;                     /* twips */
  int spacing;                    /* font units added to every advance */
  int strlen;
  unsigned short *string;         /* strlen codes, owned; null: no string yet */
  int *advance;                   /* strlen extra advances in font units, the
                                     caller's malloc'd array, owned; or null */
  int nAdvanceBits;               /* widest advance of the last layout */
};

/* A font a movie's copy of a text uses, and that movie's font character for
 * it. */
struct SWFTextFontBinding {
  SWFFont font;
  SWFFontCharacter fontCharacter;
};

struct SWFText_s {
  struct SWFCharacter_s character;
  SWFOutput out;                  /* from completion: the whole tag body */
  SWFMatrix matrix;               /* owned, may be null (written as identity) */
  byte nAdvanceBits;
  byte nGlyphBits;
  SWFTextRecord initialRecord;    /* the chain, owned */
  SWFTextRecord currentRecord;
  /* A movie's own copy of a host's text (see SWFText_newMovieCopy): */
  SWFText source;                 /* the host's text, or null for one itself */
  struct SWFTextFontBinding *bindings;  /* owned */
  int nBindings;
  SWFTextRecord lastBound;        /* the last record of source bound so far */
};

/* Whether the block is a text made by newSWFText or newSWFText2 (not a copy
 * a movie made of one). */
BOOL SWFBlock_isText(SWFBlock block);
/* Whether the block is a movie's copy of a text. */
BOOL SWFBlock_isTextCopy(SWFBlock block);
/* The record's font, resolved or not; null without one. */
SWFFont SWFTextRecord_getFont(SWFTextRecord record);

/* The font character a copy's records of a font use, from its movie. */
typedef SWFFontCharacter (*SWFTextFontLookup)(void *movie, SWFFont font);

/* A movie's own copy of text: a DefineText of the same code and id which,
 * when it completes, lays out text's records with the font characters bound
 * to it.  The block list that defines it owns it (destroySWFBlock). */
SWFText SWFText_newMovieCopy(SWFText text);
/* Binds the records of copy's text that the host did not bind itself, and
 * that are new since the last call, to the font characters lookup gives for
 * their fonts, and registers them with those, which collect their codes.
 * Nothing for a completed copy. */
void SWFText_bindFonts(SWFText copy, SWFTextFontLookup lookup, void *movie);

#ifdef __cplusplus
}
#endif
#endif
