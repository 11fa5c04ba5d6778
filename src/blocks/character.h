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
};

/* Draws the next id from SWF_gNumCharacters. */
int SWFCharacter_nextID(void);

/* Every dependency of character, defined anywhere or not: its own list, or
 * for a morph shape its start shape's.  The array stays the character's. */
void SWFCharacter_getDependencyArray(SWFCharacter character, SWFCharacter **deps, int *nDeps);

#ifdef __cplusplus
}
#endif
#endif
