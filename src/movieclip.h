/* movieclip.h -- SWFMovieClip: a sprite with a block list and a display list
 * of its own, built frame by frame like a movie. */
#ifndef TULO_MOVIECLIP_H
#define TULO_MOVIECLIP_H
#include "blocks/sprite.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The handle type SWFMovieClip points at the embedded sprite, which is the
 * record's first member: a clip is passed wherever a sprite, character or
 * block is expected. */
struct SWFMovieClip_s {
  struct SWFSprite_s sprite;
  SWFBlockList blockList;      /* tags of the frame being built, owned */
  SWFDisplayList displayList;  /* a sprite display list: defines nothing */
  unsigned short nFrames;      /* not used */
  /* Shapes the clip made to show bitmaps added to it directly; the host has
   * no handle to them, so the clip releases them. */
  SWFShape *bitmapShapes;
  int nBitmapShapes;
  /* The characters in the sprite's dependency list, so that adding one is
   * not a search of the list; opaque, owned. */
  struct SWFMovieClipMembers *members;
};

/* The steps of the clip's sound operations that need no sound functions:
 * the sound functions (start and stop instances, stream heads) build their
 * block and hand it over here.  Reports name `operation`.
 *
 * SWFMovieClip_takesChanges is false, after the report, for a plain sprite
 * and (a warning) for a clip that was written already.
 * SWFMovieClip_addSoundInstance makes sound a dependency of the clip (so the
 * movie defines it before the clip) and appends instance to the frame being
 * built; false, with instance destroyed, when the clip takes no changes.
 * SWFMovieClip_attachSoundStream appends the stream's head block and
 * attaches the stream to the clip's display list, which then adds one stream
 * block per clip frame. */
BOOL SWFMovieClip_takesChanges(SWFMovieClip clip, const char *operation);
BOOL SWFMovieClip_addSoundInstance(SWFMovieClip clip, SWFSound sound, SWFBlock instance,
                                   const char *operation);
void SWFMovieClip_attachSoundStream(SWFMovieClip clip, SWFBlock head, SWFSoundStream stream,
                                    const char *operation);

#ifdef __cplusplus
}

namespace tulo {
// Whether showing character inside container would make container contain
// itself: character is container, or shows it at some depth (what a clip
// or button shows is among its dependencies).  The player would expand
// such a character without end.  May throw std::bad_alloc.
bool wouldContain(SWFCharacter container, SWFCharacter character);
}  // namespace tulo
#endif
#endif
