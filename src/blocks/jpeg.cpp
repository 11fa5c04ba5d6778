// jpeg.cpp -- JPEG bitmaps: DefineBitsJPEG2, and DefineBitsJPEG3 with an
// alpha plane.  The JPEG data is not decoded.  At creation the file is
// scanned once for the frame size and the number of bytes the tag will
// carry; when the tag is written the file is read again and streamed with
// only the segments a player needs: the frame header, the tables and
// everything from the start of scan on.  The bitmap keeps its inputs (and
// owns them when it wrapped FILE handles itself).
//
// A segment is FF, the marker byte, a 16-bit big-endian length that counts
// itself and the data but not the marker, then the data.
#include "blocks/jpeg.h"

#include <algorithm>
#include <cassert>
#include <climits>

#include "blocks/input.h"
#include "blocks/method.h"
#include "tulo.h"

namespace {

constexpr int kMarkerPrefix = 0xFF;
constexpr int kSOI = 0xD8;  // start of image
constexpr int kSOS = 0xDA;  // start of scan
constexpr int kLengthSize = 2;
// Frame header after the length: precision (1), height (2), width (2).
constexpr int kFrameFieldsSize = 5;
constexpr int kIdSize = 2;
constexpr int kAlphaOffsetSize = 4;

// What the scan and the writer do with a segment.
enum class Segment {
  Frame,        // read the size; copied
  Progressive,  // reported, then as a frame header
  Table,        // counted and copied
  EndOfImage,   // reported: no image before it
  StartOfScan,  // copied with the rest of the file
  Dropped,      // application data, comments, other frame kinds: skipped
};

struct MarkerClass { int marker; Segment segment; };
constexpr MarkerClass kMarkerClasses[] = {
  /* marker  class                                         */
  {  0xC0,   Segment::Frame       },  // baseline
  {  0xC1,   Segment::Frame       },  // extended sequential
  {  0xC2,   Segment::Progressive },
  {  0xC4,   Segment::Table       },  // Huffman tables
  {  0xDB,   Segment::Table       },  // quantisation tables
  {  0xDD,   Segment::Table       },  // restart interval
  {  0xD9,   Segment::EndOfImage  },
  {  kSOS,   Segment::StartOfScan },
};

Segment classify(int marker) {
  for (const MarkerClass &m : kMarkerClasses)
    if (m.marker == marker) return m.segment;
  return Segment::Dropped;
}

void reportEOF() { SWF_error("Unexpected end of Jpeg file (EOF found)!"); }

// Reads the two bytes of a segment length; -1 when the input ends first.
int readLength(SWFInput input) {
  const int hi = SWFInput_getChar(input);
  const int lo = SWFInput_getChar(input);
  if (hi < 0 || lo < 0) return -1;
  return hi * 256 + lo;
}

// Checks the start-of-image marker; reports and returns false if it is not
// there.
bool readSOI(SWFInput input) {
  if (SWFInput_getChar(input) != kMarkerPrefix) {
    SWF_error("Initial Jpeg marker not found!");
    return false;
  }
  if (SWFInput_getChar(input) != kSOI) {
    SWF_error("Jpeg SOI not found!");
    return false;
  }
  return true;
}

// Reads the FF and marker byte of the next segment; -1 after a report.
int readMarker(SWFInput input) {
  const int prefix = SWFInput_getChar(input);
  if (prefix < 0) { reportEOF(); return -1; }
  if (prefix != kMarkerPrefix) {
    SWF_error("Jpeg marker not found where expected!");
    return -1;
  }
  const int marker = SWFInput_getChar(input);
  if (marker < 0) { reportEOF(); return -1; }
  return marker;
}

// Reads the marker of the next segment and its class; -1 after a report,
// also for an end of image met before any scan.
int readSegment(SWFInput input, Segment *segment) {
  const int marker = readMarker(input);
  if (marker < 0) return -1;
  *segment = classify(marker);
  if (*segment == Segment::EndOfImage) {
    SWF_error("Unexpected end of Jpeg file (EOI found)!");
    return -1;
  }
  return marker;
}

// Passes on exactly `remaining` bytes: the tag length is fixed at creation,
// and a file that changed since must not shift the tags that follow.  pad()
// fills up what the source no longer delivered.
struct ExactSink {
  SWFByteOutputMethod method;
  void *data;
  long remaining;
  void write(const unsigned char *bytes, long n) {
    n = std::min(n, remaining);
    if (n <= 0) return;
    tulo::sendBytes(method, data, bytes, static_cast<size_t>(n));
    remaining -= n;
  }
  void put(int b) {
    const unsigned char c = static_cast<unsigned char>(b);
    write(&c, 1);
  }
  void pad() {
    if (remaining > 0) tulo::sendZeros(method, data, static_cast<size_t>(remaining));
    remaining = 0;
  }
};

constexpr int kCopyChunk = 65536;

// Copies up to count bytes of the input (all that is left for count < 0);
// false when the input ended first.
bool copyBytes(SWFInput input, long count, ExactSink &out) {
  unsigned char buffer[kCopyChunk];
  while (count != 0) {
    const int want = count < 0 ? kCopyChunk : static_cast<int>(std::min<long>(count, kCopyChunk));
    const int got = SWFInput_read(input, reinterpret_cast<char *>(buffer), want);
    if (got <= 0) return count < 0;
    out.write(buffer, got);
    if (count > 0) count -= got;
  }
  return true;
}

// One segment after its marker: the length bytes and the data.
void copySegment(int type, SWFInput input, ExactSink &out) {
  out.put(kMarkerPrefix);
  out.put(type);
  const int hi = SWFInput_getChar(input);
  if (hi < 0) return;
  out.put(hi);
  const int lo = SWFInput_getChar(input);
  if (lo < 0) return;
  out.put(lo);
  const long n = hi * 256 + lo - kLengthSize;
  if (n > 0) copyBytes(input, n, out);
}

// The JPEG writer's loop; each segment moves forward in the input, and the
// end of the input stops it, so it always ends.
void writeJpegStream(SWFInput input, ExactSink &out) {
  SWFInput_rewind(input);
  if (!readSOI(input)) return;
  out.put(kMarkerPrefix);
  out.put(kSOI);
  for (;;) {
    Segment segment = Segment::Dropped;
    const int marker = readSegment(input, &segment);
    if (marker < 0) return;
    if (segment == Segment::StartOfScan) break;
    if (segment == Segment::Dropped) {
      if (skipJpegBlock(input) < kLengthSize) return;
    } else {
      copySegment(marker, input, out);
    }
  }
  out.put(kMarkerPrefix);
  out.put(kSOS);
  copyBytes(input, -1, out);
}

SWFJpegBitmap asJpeg(SWFBlock b) {
  assert(b->type == SWF_DEFINEBITSJPEG2 || b->type == SWF_DEFINEBITSJPEG3);
  return reinterpret_cast<SWFJpegBitmap>(b);
}

SWFJpegWithAlpha asJpegWithAlpha(SWFBlock b) {
  assert(b->type == SWF_DEFINEBITSJPEG3);
  return reinterpret_cast<SWFJpegWithAlpha>(b);
}

void destroyJpegBlock(SWFBlock b) { destroySWFJpegBitmap(asJpeg(b)); }
void destroyJpegBlockAndInputs(SWFBlock b) { destroySWFJpegBitmap_andInputs(asJpeg(b)); }
void destroyJpegAlphaBlockAndInputs(SWFBlock b) {
  destroySWFJpegAlpha_andInputs(asJpegWithAlpha(b));
}

// Creates the character of either kind, before the scan.
template <class T> T *newJpegCharacter(SWFBlocktype type, SWFInput input) {
  T *bitmap = tulo::newRecord<T>();
  SWFCharacter c = &bitmap->character;
  SWFCharacterInit(c);
  c->id = SWFCharacter_nextID();
  c->block.type = type;
  c->block.complete = completeSWFJpegBitmap;
  c->block.dtor = destroyJpegBlock;
  bitmap->input = input;
  return bitmap;
}

}  // namespace

// --- scan ----------------------------------------------------------------------

struct jpegInfo *scanJpegFile(SWFInput input) {
  // The writer starts from the beginning of the input, so the scan does too.
  const long total = SWFInput_length(input);
  SWFInput_rewind(input);
  if (!readSOI(input)) return nullptr;

  int width = 0, height = 0;
  long count = 0;
  for (;;) {
    Segment segment = Segment::Dropped;
    if (readSegment(input, &segment) < 0) return nullptr;
    if (segment == Segment::StartOfScan) break;
    const int length = readLength(input);
    if (length < 0) { reportEOF(); return nullptr; }
    if (segment == Segment::Progressive) {
      SWF_error("Only baseline (frame 0) jpegs are supported!");
      segment = Segment::Frame;
    }
    const int minimum = segment == Segment::Frame ? kLengthSize + kFrameFieldsSize : kLengthSize;
    if (length < minimum) {
      SWF_error("Jpeg segment too short!");
      return nullptr;
    }
    // The segment's data must be in the file: the writer copies it.
    if (SWFInput_tell(input) + static_cast<long>(length) - kLengthSize > total) {
      reportEOF();
      return nullptr;
    }
    if (segment == Segment::Frame) {
      SWFInput_getChar(input);  // sample precision
      height = SWFInput_getUInt16_BE(input);
      width = SWFInput_getUInt16_BE(input);
      SWFInput_seek(input, length - kLengthSize - kFrameFieldsSize, 1);
    } else {
      SWFInput_seek(input, length - kLengthSize, 1);
    }
    if (segment != Segment::Dropped) count += length + 2;
    if (SWFInput_tell(input) >= total) {
      reportEOF();
      return nullptr;
    }
  }
  const long afterSOS = SWFInput_tell(input);
  SWFInput_seek(input, 0, 2);
  count += 2 + (SWFInput_tell(input) - afterSOS);

  auto *info = tulo::newRecord<jpegInfo>();
  info->width = width;
  info->height = height;
  info->length = static_cast<int>(count);
  return info;
}

// --- segments and the stream ------------------------------------------------------

int skipJpegBlock(SWFInput input) {
  const int length = readLength(input);
  // A length below 2 would move backwards and read the same marker again.
  if (length >= kLengthSize) SWFInput_seek(input, length - kLengthSize, 1);
  return length;
}

void dumpJpegBlock(int type, SWFInput input, SWFByteOutputMethod method, void *data) {
  ExactSink out{method, data, LONG_MAX};
  copySegment(type, input, out);
}

void methodWriteJpegFile(SWFInput input, SWFByteOutputMethod method, void *data) {
  ExactSink out{method, data, LONG_MAX};
  writeJpegStream(input, out);
}

// --- constructors ------------------------------------------------------------------

SWFJpegBitmap newSWFJpegBitmap_fromInput(SWFInput input) {
  SWFJpegBitmap jpeg = newJpegCharacter<SWFJpegBitmap_s>(SWF_DEFINEBITSJPEG2, input);
  jpeg->character.block.writeBlock = writeSWFJpegBitmapToMethod;
  struct jpegInfo *info = scanJpegFile(input);
  if (!info) {
    destroySWFJpegBitmap(jpeg);
    return nullptr;
  }
  jpeg->character.bounds = newSWFRect(0, info->width, 0, info->height);
  // id, start-of-image marker, the scanned bytes
  jpeg->length = kIdSize + 2 + info->length;
  free(info);
  return jpeg;
}

SWFJpegBitmap newSWFJpegBitmap(FILE *f) {
  SWFInput input = newSWFInput_file(f);
  SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(input);
  if (!jpeg) {
    destroySWFInput(input);
    return nullptr;
  }
  jpeg->character.block.dtor = destroyJpegBlockAndInputs;
  return jpeg;
}

SWFJpegWithAlpha newSWFJpegWithAlpha_fromInput(SWFInput input, SWFInput alpha) {
  SWFJpegWithAlpha jpeg = newJpegCharacter<SWFJpegWithAlpha_s>(SWF_DEFINEBITSJPEG3, input);
  jpeg->character.block.writeBlock = writeSWFJpegWithAlphaToMethod;
  jpeg->alpha = alpha;
  struct jpegInfo *info = scanJpegFile(input);
  if (!info) {
    destroySWFJpegBitmap(reinterpret_cast<SWFJpegBitmap>(jpeg));
    return nullptr;
  }
  jpeg->character.bounds = newSWFRect(0, info->width, 0, info->height);
  jpeg->jpegLength = info->length + 2;
  free(info);

  const int alphaLength = SWFInput_length(alpha);
  if (alphaLength == -1) {
    SWF_error("couldn't get alpha file length!");
    destroySWFJpegBitmap(reinterpret_cast<SWFJpegBitmap>(jpeg));
    return nullptr;
  }
  jpeg->length = alphaLength + jpeg->jpegLength + kIdSize + kAlphaOffsetSize;
  return jpeg;
}

SWFJpegWithAlpha newSWFJpegWithAlpha(FILE *f, FILE *alpha) {
  SWFInput input = newSWFInput_file(f);
  SWFInput alphaInput = newSWFInput_file(alpha);
  SWFJpegWithAlpha jpeg = newSWFJpegWithAlpha_fromInput(input, alphaInput);
  if (!jpeg) {
    destroySWFInput(input);
    destroySWFInput(alphaInput);
    return nullptr;
  }
  jpeg->character.block.dtor = destroyJpegAlphaBlockAndInputs;
  return jpeg;
}

// --- block hooks ---------------------------------------------------------------------

// Both records keep the body length at the same place.
int completeSWFJpegBitmap(SWFBlock block) { return asJpeg(block)->length; }

void writeSWFJpegBitmapToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFJpegBitmap jpeg = asJpeg(block);
  methodWriteUInt16(jpeg->character.id, method, data);
  ExactSink sink{method, data, jpeg->length - kIdSize};
  writeJpegStream(jpeg->input, sink);
  sink.pad();
}

void writeSWFJpegWithAlphaToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFJpegWithAlpha jpeg = asJpegWithAlpha(block);
  methodWriteUInt16(jpeg->character.id, method, data);
  methodWriteUInt32(jpeg->jpegLength, method, data);
  ExactSink jpegSink{method, data, jpeg->jpegLength};
  writeJpegStream(jpeg->input, jpegSink);
  jpegSink.pad();

  ExactSink alphaSink{method, data, jpeg->length - kIdSize - kAlphaOffsetSize - jpeg->jpegLength};
  SWFInput_rewind(jpeg->alpha);
  copyBytes(jpeg->alpha, -1, alphaSink);
  alphaSink.pad();
}

// --- destroy ---------------------------------------------------------------------------

void destroySWFJpegBitmap(SWFJpegBitmap bitmap) {
  destroySWFCharacter(reinterpret_cast<SWFCharacter>(bitmap));
}

void destroySWFJpegBitmap_andInputs(SWFJpegBitmap bitmap) {
  destroySWFInput(bitmap->input);
  destroySWFJpegBitmap(bitmap);
}

void destroySWFJpegAlpha_andInputs(SWFJpegWithAlpha bitmap) {
  destroySWFInput(bitmap->input);
  destroySWFInput(bitmap->alpha);
  destroySWFJpegBitmap(reinterpret_cast<SWFJpegBitmap>(bitmap));
}
