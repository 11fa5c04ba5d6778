/* imports.h -- the ImportAssets tag, one per source file of a movie, and the
 * placeholder characters that stand for imported assets. */
#ifndef TULO_IMPORTS_H
#define TULO_IMPORTS_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One imported asset: the local id it gets and the name the other file
 * exports it under. */
struct importitem {
  struct importitem *next;
  int id;
  char *name;  /* owned */
};

struct SWFImportBlock_s {
  /* The tag stands among the dependencies of its placeholders (and of the
   * clips that show them), which generic walks read as character records:
   * so it carries one, with id 0 and no dependencies, whose block is the
   * tag's block (type SWF_IMPORTASSETS). */
  struct SWFCharacter_s character;
  char *filename;                 /* owned: the URL of the file to import from */
  struct importitem *importlist;  /* in order of registration, owned */
  struct importitem *last;
  int nItems;
};

/* The number of items one tag can list (its count field is a UI16). */
enum { SWF_IMPORT_MAXITEMS = 0xFFFF };

/* Appends an item (a copy of name) to the tag.  A completed or full tag is
 * left alone: the caller (the movie) starts a new tag then. */
void SWFImportBlock_addItem(SWFImportBlock block, int id, const char *name);
/* The name registered for id, or null. */
const char *SWFImportBlock_getName(SWFImportBlock block, int id);

/* A placeholder for an imported clip: type SWF_DEFINESPRITE, the next
 * character id, no body (completion turns it into SWF_UNUSEDBLOCK). */
SWFCharacter newSWFImportCharacter(void);
/* Whether the block is an import placeholder (of a clip or of a font), also
 * after completion changed its code. */
BOOL SWFBlock_isImportPlaceholder(SWFBlock block);
/* The import tag a placeholder depends on: the one of the movie that made
 * it.  Null for anything else. */
SWFImportBlock SWFImportCharacter_getImportBlock(SWFCharacter placeholder);

#ifdef __cplusplus
}
#endif
#endif
