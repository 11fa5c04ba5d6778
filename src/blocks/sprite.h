/* sprite.h -- SWFSprite: the DefineSprite tag, a character holding the
 * control tags of a timeline of its own. */
#ifndef TULO_SPRITE_H
#define TULO_SPRITE_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFSprite_s {
  struct SWFCharacter_s character;
  int frames;       /* show-frame tags in blocks */
  int totalFrames;  /* requested frame count */
  int nBlocks;
  SWFBlock *blocks; /* control tags in order, owned */
};

/* Sets up an allocated, zeroed sprite record: character, id, hooks. */
void SWFSprite_init(SWFSprite sprite);
/* Whether one more show-frame tag fits the sprite's UI16 frame count; when
 * it does not, reports through SWF_error, naming operation. */
BOOL SWFSprite_hasRoomForFrame(SWFSprite sprite, const char *operation);
/* True for the control tags a sprite keeps (SWFSprite_addBlock drops the
 * others). */
BOOL SWFSprite_acceptsBlockType(SWFBlocktype type);

#ifdef __cplusplus
}
#endif
#endif
