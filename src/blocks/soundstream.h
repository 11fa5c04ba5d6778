/* soundstream.h -- SWFSoundStream: an MP3 file played in step with a
 * timeline, a SoundStreamHead tag and one SoundStreamBlock per frame. */
#ifndef TULO_SOUNDSTREAM_H
#define TULO_SOUNDSTREAM_H
#include "blocks/block.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFSoundStream_s {
  byte flags;           /* the stream format byte of the head */
  byte isFinished;      /* the MP3 data has run out: no more blocks */
  int delay;            /* sample budget carried to the next block */
  int start;            /* offset of the first MP3 frame streamed */
  int samplesPerFrame;  /* samples per timeline frame */
  int sampleRate;       /* 44100, 22050 or 11025 */
  byte freeInput;       /* destroying the stream destroys input */
  SWFInput input;
  long origin;          /* where the data began when the stream was made */
  long cursor;          /* offset of the next block's first MP3 frame */
  long end;             /* length of the data, known since the head */
  SWFDisplayList timeline;  /* the timeline the stream feeds; compared, never followed */
};

/* One timeline frame's share of the stream. */
struct SWFSoundStreamBlock_s {
  struct SWFBlock_s block;
  SWFSoundStream stream;  /* not owned */
  int numFrames;          /* MP3 frames in the block */
  int delay;              /* the seek value */
  int length;             /* bytes of MP3 data */
  long offset;            /* where they start in the stream's input */
};
typedef struct SWFSoundStreamBlock_s *SWFSoundStreamBlock;

/* The display list calls these: a stream feeds the timeline it was attached
 * to last, and no other. */
void SWFSoundStream_setTimeline(SWFSoundStream stream, SWFDisplayList timeline);
BOOL SWFSoundStream_feeds(SWFSoundStream stream, SWFDisplayList timeline);

#ifdef __cplusplus
}
#endif
#endif
