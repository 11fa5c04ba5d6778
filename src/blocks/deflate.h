/* deflate.h -- internal: the zlib stream of a compressed movie, in which
 * bytes that are compressed already (bitmap data) go into stored blocks
 * instead of through the compressor's search. */
#ifndef TULO_DEFLATE_H
#define TULO_DEFLATE_H
#include "libtulo.h"

#ifdef __cplusplus
#include <cstddef>
#include <vector>

struct SWFPieceStream;

namespace tulo {

// A run of bytes of a buffer: start offset and length.
struct ByteRun {
  size_t start;
  size_t length;
};

// While it lives, records where the writers of already-compressed bytes
// (see AlreadyCompressed) put them in target, a one-node output buffer that
// a movie body is written into.  Writes to any other sink are not recorded.
// Scopes nest; the innermost records.
class StoredRunRecorder {
 public:
  explicit StoredRunRecorder(SWFOutput target);
  ~StoredRunRecorder();
  StoredRunRecorder(const StoredRunRecorder &) = delete;
  StoredRunRecorder &operator=(const StoredRunRecorder &) = delete;

  // In order of their offsets, none overlapping.
  const std::vector<ByteRun> &runs() const { return runs_; }

 private:
  friend class AlreadyCompressed;
  SWFOutput target_;
  StoredRunRecorder *outer_;
  std::vector<ByteRun> runs_;
};

// Brackets the writing of bytes that deflate would not shrink (a bitmap's
// zlib data, JPEG data): what the scope's writes put into a recorded
// buffer through SWFOutputMethod becomes one stored run.
class AlreadyCompressed {
 public:
  AlreadyCompressed(SWFByteOutputMethod method, void *data);
  ~AlreadyCompressed();
  AlreadyCompressed(const AlreadyCompressed &) = delete;
  AlreadyCompressed &operator=(const AlreadyCompressed &) = delete;

 private:
  StoredRunRecorder *recorder_ = nullptr;
  size_t start_ = 0;
};

// Room that zlibCompressStoring needs at most for n bytes with these runs.
size_t zlibStoringBound(size_t n, const std::vector<ByteRun> &stored);

// One zlib stream of the n bytes at in, as tulo::zlibCompress makes it at
// level, except that the stored runs (ordered, within the n bytes) long
// enough to be worth it go into stored blocks, and what lies between them
// is compressed in pieces.  Returns the stream's length, or 0 when it does
// not fit room or the compressor cannot be made.
size_t zlibCompressStoring(unsigned char *out, size_t room, const unsigned char *in, size_t n, int level,
                           const std::vector<ByteRun> &stored);

// One zlib stream of the n bytes at in, compressed at level in pieces of
// 256 KiB joined into the one stream, in a new buffer (malloc'd, the
// caller's) that grows with the pieces: beside the input it takes the
// stream and the room of one piece, not the room the whole input might
// need.  Up to one piece the stream is the one zlibCompress makes.  Null
// when the compressor or the memory cannot be had.
unsigned char *zlibCompressInPieces(const unsigned char *in, size_t n, int level, size_t *length);

// The same for an input that comes in parts (an image decoded a few rows at
// a time): each part added is compressed as pieces are, the last one
// marked.  addPiece is false once anything failed; finishPieceStream gives
// the stream (malloc'd, the caller's) after the last part, or null.  The
// record holds no C++ object that needs more than destroyPieceStream, so a
// caller that may longjmp can keep it in a plain record.
SWFPieceStream *newPieceStream(int level);
bool addPiece(SWFPieceStream *stream, const unsigned char *in, size_t n, bool last);
unsigned char *finishPieceStream(SWFPieceStream *stream, size_t *length);
void destroyPieceStream(SWFPieceStream *stream);

}  // namespace tulo
#endif
#endif
