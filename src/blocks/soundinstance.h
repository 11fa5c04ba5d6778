/* soundinstance.h -- SWFSoundInstance: one request to start or stop an
 * event sound, a StartSound tag; its encoder also writes the sound
 * references of a button's DefineButtonSound. */
#ifndef TULO_SOUNDINSTANCE_H
#define TULO_SOUNDINSTANCE_H
#include "blocks/block.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One point of a volume envelope. */
struct envPoint {
  unsigned int mark44;    /* position in 44 kHz samples */
  unsigned short level0;  /* left volume, 32768 full */
  unsigned short level1;  /* right volume */
};

struct SWFSoundInstance_s {
  struct SWFBlock_s block;
  SWFSound sound;  /* may be null; not owned */
  unsigned int inPoint;
  unsigned int outPoint;
  int numLoops;
  byte flags;      /* the SOUNDINFO flag byte */
  byte numEnvPoints;
  struct envPoint *envPoints;  /* owned */
};

#ifdef __cplusplus
}
#endif
#endif
