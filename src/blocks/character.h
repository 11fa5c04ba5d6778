/* character.h -- SWFCharacter: a block with an id, bounds and the characters
 * that must be defined before it. */
#ifndef TULO_CHARACTER_H
#define TULO_CHARACTER_H
#include "blocks/block.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFCharacter_s {
  struct SWFBlock_s block;
  int id;
  SWFRect bounds;              /* twips, owned, may be null */
  int nDependencies;
  SWFCharacter *dependencies;  /* array owned, elements not */
  BOOL isFinished;
  BOOL isDependency;           /* some character lists it among its dependencies */
  /* The sounds among the dependencies, each holding the sound until the
   * character is destroyed (the dependencies themselves may be gone by
   * then, so the destroy hook reads this list, not theirs). */
  int nHeldSounds;
  struct SWFSound_s **heldSounds;  /* array owned, one hold per element */
};

/* Draws the next id from SWF_gNumCharacters: 1, 2, ... 65535.  With the
 * counter at 65535 (or below 0) no id is left: reports through SWF_error,
 * leaves the counter alone and returns 0.  The character is still made, so
 * every handle the host holds stays valid, but a character with id 0 is
 * never written (SWFBlock_lacksCharacterId) and never placed
 * (SWFDisplayList_add). */
int SWFCharacter_nextID(void);
/* The next id for a record whose id is never written (a morph's inner
 * shapes): 0, without a report, once the ids are used up. */
int SWFCharacter_nextUnwrittenID(void);
/* True for a character block with id 0.  Completing it gives 0 and writing
 * it writes nothing, as for SWF_UNUSEDBLOCK: a second one would share the
 * id, and placements could not tell them apart.  Like every generic
 * operation it takes a block with a character code for a character record. */
BOOL SWFBlock_lacksCharacterId(SWFBlock block);

/* Every dependency of character, defined anywhere or not: its own list, or
 * for a morph shape its start shape's.  The array stays the character's. */
void SWFCharacter_getDependencyArray(SWFCharacter character, SWFCharacter **deps, int *nDeps);

#ifdef __cplusplus
}

namespace tulo {
// Appends dependency to the character's array without looking for it first
// (the caller knows it is not there), in amortised constant time.
void appendDependency(SWFCharacter character, SWFCharacter dependency);
}  // namespace tulo
#endif
#endif
