/* blocklist.h -- SWFBlockList: the ordered, duplicate-free list of tags of a
 * movie or movie clip. */
#ifndef TULO_BLOCKLIST_H
#define TULO_BLOCKLIST_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFBlockListEntry {
  SWFBlock block;
  BOOL isCharacter;  /* the caller owns the block: leave it alone */
};

/* Every block the list has taken, for the membership test; opaque. */
struct SWFBlockListIndex;

/* How a movie's list defines an import placeholder: the movie names the
 * ImportAssets tag of its own that must come before the placeholder
 * (registering it when another movie made the placeholder), or null. */
typedef SWFBlock (*SWFBlockListImportMethod)(SWFCharacter placeholder, void *data);

/* Asked by a list for each character it is about to define: returns the
 * block to append, the character itself or one the list then owns in its
 * place.  See SWFBlockList_setDefiner. */
typedef SWFBlock (*SWFBlockListDefiner)(void *owner, SWFBlock character);

struct SWFBlockList_s {
  struct SWFBlockListEntry *blocks;
  int nBlocks;
  struct SWFBlockListIndex *index;  /* owned; kept when the entries are handed on */
  SWFBlockListImportMethod importMethod;  /* a movie's list only */
  void *importData;
  SWFBlockListDefiner definer;      /* may be null */
  void *definerOwner;
  unsigned kinds;                   /* SWFBLOCKLIST_HELD_* of every block ever appended */
  /* The first sizedBlocks blocks were completed, and their tags (a
   * completed block's size never changes) measure sizedLength bytes; 0
   * once the order changes.  A movie written again measures only the
   * blocks added since. */
  int sizedBlocks;
  int sizedLength;
};

/* Kinds of blocks a list has held, so that the passes over a movie's list
 * that concern only these kinds skip a list without any. */
enum {
  SWFBLOCKLIST_HELD_SPRITE = 1,
  SWFBLOCKLIST_HELD_BUTTON = 2,
  SWFBLOCKLIST_HELD_TEXTCOPY = 4,
  SWFBLOCKLIST_HELD_TEXTFIELDCOPY = 8
};

/* From now on the list defines import placeholders with the tags method
 * names, and never takes the tag a placeholder depends on (the tag of the
 * movie that made it) as a dependency. */
void SWFBlockList_setImportMethod(SWFBlockList list, SWFBlockListImportMethod method, void *data);

/* Lets the list's owner (a movie) put a block of its own in place of a
 * character that the list defines, however the character comes to it
 * (placed, a dependency, a clip's member): a text, whose tag names font
 * characters of one movie, is defined as that movie's own copy.  The
 * definer may append blocks first (the font characters the copy uses).
 * The list then holds the character (SWFBlockList_holds) through the
 * block appended in its place, which it owns and destroys. */
void SWFBlockList_setDefiner(SWFBlockList list, SWFBlockListDefiner definer, void *owner);

/* When block stands after before in the list, moves it to just in front of
 * before and returns true; otherwise leaves the order alone. */
BOOL SWFBlockList_moveBefore(SWFBlockList list, SWFBlock block, SWFBlock before);

/* Puts by, a block the list then owns and destroys, in the place of the
 * host's character at index at, which the list still counts as held (and
 * leaves to the host). */
void SWFBlockList_replaceCharacter(SWFBlockList list, int at, SWFBlock by);

/* Appends a block that the list destroys with itself, character or not: the
 * shape a movie makes to show a bitmap added to it directly, which no host
 * holds.  Ignored for a block the list holds already. */
void SWFBlockList_addOwnedBlock(SWFBlockList list, SWFBlock block);

/* Whether block was appended to this list (also when a clip's list has
 * handed it on to the sprite since). */
BOOL SWFBlockList_holds(SWFBlockList list, SWFBlock block);

/* Appends what character depends on and the list does not hold yet, in
 * dependency order: the dependencies of each dependency come before it.
 * The character itself is not appended.  A dependency cycle is cut where
 * it closes. */
void SWFBlockList_addDependencies(SWFBlockList list, SWFCharacter character);

/* A character defined in the list may have come to depend on more since
 * (a clip given more to show, a shape a bitmap fill, a field a browser
 * font: characters are completed only when the first movie showing them is
 * written): what it depends on now and the list does not hold is inserted
 * just before it, in dependency order, and a dependency the list holds
 * after it is moved just before it, with what that needs in turn.  Linear
 * in the blocks and their dependencies. */
void SWFBlockList_defineLateDependencies(SWFBlockList list);

#ifdef __cplusplus
}
#endif
#endif
