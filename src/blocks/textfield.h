/* textfield.h -- SWFTextField: the DefineEditText tag, a text field with
 * initial text, a variable name, and a font that is a font of the host
 * (resolved into each movie's font character), a browser font or an
 * imported font. */
#ifndef TULO_TEXTFIELD_H
#define TULO_TEXTFIELD_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the field's font holds. */
typedef enum {
  Unresolved = 0,   /* no font */
  BrowserFont = 1,  /* an SWFBrowserFont */
  Font = 2,         /* an SWFFont, for a movie to resolve */
  FontChar = 3,     /* an SWFFontCharacter */
  Imported = 4      /* an import placeholder (SWFMovie_importFont) */
} SWFTextFieldFontType;

/* DefineEditText flag bits, low byte first in the tag. */
enum {
  SWF_TEXTFIELD_RESERVED = 0x8400,
  SWF_TEXTFIELD_FORCED = SWFTEXTFIELD_HASLAYOUT | SWFTEXTFIELD_HASTEXTCOLOR | SWFTEXTFIELD_HASFONT,
  SWF_TEXTFIELD_DEFAULT = SWFTEXTFIELD_HASLAYOUT | SWFTEXTFIELD_NOSELECT | SWFTEXTFIELD_MULTILINE |
                          SWFTEXTFIELD_READONLY | SWF_TEXTFIELD_FORCED
};

struct SWFTextField_s {
  struct SWFCharacter_s character;  /* bounds owned, set by the bounds rule */
  SWFOutput out;                    /* from completion: the tag body */
  int flags;                        /* SWFTEXTFIELD_* */
  SWFTextFieldFontType fonttype;
  union {
    SWFFont font;
    SWFFontCharacter fontchar;      /* FontChar and Imported */
    SWFBrowserFont browserFont;
  } font;                           /* not owned */
  int nLines;                       /* 1 + newline bytes of the text */
  int fontHeight;                   /* twips, 0..65535 */
  int fieldHeight;                  /* twips; 0: from the lines */
  int width;                        /* twips; 0: from the text */
  int padding;                      /* twips around the text area */
  byte r, g, b, a;
  unsigned short length;            /* maximum length, with HASMAXLENGTH */
  byte alignment;                   /* SWFTextFieldAlignment */
  unsigned short leftMargin, rightMargin, indentation;  /* twips */
  short lineSpacing;                /* twips, the leading */
  char *varName;                    /* owned, or null */
  char *string;                     /* initial text, owned, or null */
  unsigned short *embeds;           /* codes to embed, owned */
  int embedlen;
  BOOL utf8Text;                    /* text beyond ASCII came as UTF-8 */
  /* A movie's own copy of a host's field (see SWFTextField_newMovieCopy):
   * fonttype and font then hold its binding to that movie's font character,
   * the rest is read from source. */
  SWFTextField source;
};

/* Whether the block is a field made by newSWFTextField (not a movie's copy
 * of one). */
BOOL SWFBlock_isTextField(SWFBlock block);
/* Whether the block is a movie's copy of a field. */
BOOL SWFBlock_isTextFieldCopy(SWFBlock block);
/* A movie's own copy of field: a DefineEditText of the same id which, when
 * it completes, writes the field's settings with the font character the
 * movie bound to it (SWFTextField_setFontCharacter on the copy), or the
 * field's browser font or imported font.  The first copy completed freezes
 * the field with its body.  The block list that defines it owns it. */
SWFTextField SWFTextField_newMovieCopy(SWFTextField field);

#ifdef __cplusplus
}
#endif
#endif
