/* sound.h -- SWFSound: the event sound, a DefineSound tag whose data is
 * copied from an input when the tag is written. */
#ifndef TULO_SOUND_H
#define TULO_SOUND_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFSound_s {
  struct SWFCharacter_s character;
  byte flags;           /* the DefineSound format byte */
  byte isFinished;      /* not used by the output */
  int numSamples;       /* recorded by SWFSound_setData; not used by the output */
  int delay;            /* not used by the output */
  int samplesPerFrame;  /* not used by the output */
  SWFInput input;       /* the sound data; owned only by the FILE* forms */
  byte *data;           /* recorded by SWFSound_setData; not used by the output */
  long start;           /* offset of the sound data in input */
  byte freeInput;       /* destroying the sound destroys input */
  int sharedBy;         /* lists and characters holding it beside its owner */
  int sampleCount;      /* fixed at completion */
  int dataLength;       /* bytes of sound data, fixed at completion */
};

/* A block list that defines a sound another list owns already holds it
 * too: each list then releases one hold, and the last release destroys the
 * sound.  Called by the block list for every list but the first. */
void SWFSound_addHolder(SWFSound sound);

#ifdef __cplusplus
}

namespace tulo {
// True for a sound's block, also once its completion turned it unused.
bool isSoundBlock(SWFBlock block);
}  // namespace tulo
#endif
#endif
