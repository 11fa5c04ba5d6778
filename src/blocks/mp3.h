/* mp3.h -- MPEG audio frame headers: the walk from one frame to the next,
 * the sample count of a run of frames, and the bitrate and sample-rate
 * tables (exported data, declared in libtulo.h). */
#ifndef TULO_MP3_H
#define TULO_MP3_H
#include "libtulo.h"

#ifdef __cplusplus
#include <cstdint>

namespace tulo {

/* The fields of one valid frame header. */
struct MP3Header {
  int version;     /* 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5 */
  int layer;       /* 1, 2 or 3 */
  int bitrate;     /* kbit/s */
  int sampleRate;  /* Hz */
  int channels;    /* 1 for single channel, else 2 */
  int length;      /* bytes of the frame, header included */
  int samples;     /* samples per channel in the frame */
};

/* Decodes the big-endian header word.  False for a word that is no usable
 * header: no sync, a reserved version or layer, bitrate index 15 or 0 (free
 * format, whose frames give no length), sample-rate index 3. */
bool parseMP3Header(uint32_t word, MP3Header *header);

/* Where the MPEG frames of the data from `from` on begin: a leading ID3v2
 * tag is passed over by its size field (and its footer when it has one),
 * then the first 0xFF byte is taken.  Data that does not open with an ID3v2
 * tag begins at `from`.  -1 when the data ends inside the tag or before any
 * 0xFF byte.  Leaves the input anywhere. */
long firstMP3Frame(SWFInput input, long from);

/* nextMP3Frame with the end of the data given: reads the header at the
 * input's position and moves to the next frame.  Returns the frame's length,
 * 0 when fewer than 4 bytes are left or the frame runs past `end` (the input
 * then stays at the frame's start: only whole frames count), -1 for an
 * invalid header (its four bytes consumed).  Fills *header when given and
 * the length is positive. */
int nextMP3FrameWithin(SWFInput input, long end, MP3Header *header);

}  // namespace tulo
#endif

#endif
