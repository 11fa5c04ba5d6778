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
  int completedVersion;  /* layoutVersion() at completion; 0 before */
};

/* Sets up an allocated, zeroed sprite record: character, id, hooks. */
void SWFSprite_init(SWFSprite sprite);
/* Whether one more show-frame tag fits the sprite's UI16 frame count; when
 * it does not, reports through SWF_error, naming operation. */
BOOL SWFSprite_hasRoomForFrame(SWFSprite sprite, const char *operation);
/* True for the control tags a sprite keeps (SWFSprite_addBlock drops the
 * others). */
BOOL SWFSprite_acceptsBlockType(SWFBlocktype type);
/* True for a sprite or movie clip record: a DefineSprite with the sprite's
 * completion hook (an import placeholder has the type, not the record). */
BOOL SWFBlock_isSprite(SWFBlock block);
/* The version whose layout the sprite's tags were completed with, or 0
 * while it is not completed. */
int SWFSprite_getCompletedVersion(SWFSprite sprite);
/* Whether the sprite's completed tags hold clip actions laid out otherwise
 * than a movie of version reads them (see placeobject.h). */
BOOL SWFSprite_hasOtherActionLayout(SWFSprite sprite, int version);
/* A sprite of one empty frame with sprite's id, for a movie that cannot
 * write sprite's own tags; the caller owns it. */
SWFSprite SWFSprite_newEmptyStandIn(SWFSprite sprite);

#ifdef __cplusplus
}
#endif
#endif
