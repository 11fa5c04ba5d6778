// soundstream.cpp -- sound streams: an MP3 file played in step with a
// timeline.  One SoundStreamHead tag (18) announces the format and the
// samples per timeline frame; every frame then carries a SoundStreamBlock
// tag (19) with the whole MP3 frames that cover its share of the audio.
// Nothing is decoded: the frame headers say how long each frame is, and the
// bytes are copied unchanged.
//
// Each block records where its bytes start in the input and reads them from
// there when it is written, so blocks may be written in any order and more
// than once: a movie saved twice, a clip's stream (which the file writer
// does not rewind), a clip shown in two movies.
//
// Head body: UI8 playback format (the low nibble of the stream format),
// UI8 stream format, UI16 samples per frame, SI16 latency seek.
// Block body: UI16 sample count, SI16 seek samples, the MP3 frames.
#include "blocks/soundstream.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "blocks/input.h"
#include "blocks/mp3.h"
#include "blocks/outputblock.h"
#include "tulo.h"

namespace {

constexpr byte kFormatMP3 = 0x20;   // SoundFormat 2 in the high nibble
constexpr byte kSize16 = 0x02;
constexpr byte kStereo = 0x01;
constexpr int kRateShift = 2;
constexpr byte kPlaybackMask = 0x0F;

// Sample budget of a new stream, and the latency seek of the head: the
// first block carries this many samples more than its frame's share.
constexpr int kLatencySeek = 1663;
constexpr int kHeadBytes = 6;
constexpr int kBlockFixedBytes = 4;  // sample count, seek samples
constexpr int kMaxBlockSamples = 0xFFFF;
// A block holds fewer than samplesPerFrame + kLatencySeek samples, so this
// is the most samples per frame whose blocks all fit their UI16.
constexpr int kMaxSamplesPerFrame = kMaxBlockSamples - kLatencySeek + 1;

// The rate the format announces for each MPEG version, and its rate code.
struct StreamRate { int version; int sampleRate; int code; };
constexpr StreamRate kStreamRates[] = {
  /* version  rate   code (SoundRate) */
  {  1,       44100, 3 },
  {  2,       22050, 2 },
  { 25,       11025, 1 },
};

// Samples of one MP3 frame: 1152 for MPEG-1 Layer III, 576 for the lower
// sample rates.
int frameSamples(SWFSoundStream s) { return s->sampleRate > 32000 ? 1152 : 576; }

SWFSoundStreamBlock asStreamBlock(SWFBlock b) {
  assert(b->type == SWF_SOUNDSTREAMBLOCK);
  return reinterpret_cast<SWFSoundStreamBlock>(b);
}

}  // namespace

extern "C" {

SWFSoundStream newSWFSoundStream_fromInput(SWFInput input) {
  if (!input) {
    SWF_error("newSWFSoundStream_fromInput: no input");
    return nullptr;
  }
  SWFSoundStream stream = tulo::newRecord<SWFSoundStream_s>();
  stream->delay = kLatencySeek;
  stream->input = input;
  stream->origin = SWFInput_tell(input);
  stream->start = static_cast<int>(stream->origin);
  stream->cursor = stream->origin;
  return stream;
}

SWFSoundStream newSWFSoundStream(FILE *file) {
  if (!file) {
    SWF_error("newSWFSoundStream: no file");
    return nullptr;
  }
  SWFSoundStream stream = newSWFSoundStream_fromInput(newSWFInput_file(file));
  stream->freeInput = 1;
  return stream;
}

SWFSoundStream newSWFSoundStreamFromFileno(int fd) {
  FILE *f = fdopen(fd, "r");
  if (!f) {
    SWF_error("newSWFSoundStreamFromFileno: cannot open a stream on file descriptor %d", fd);
    return nullptr;
  }
  return newSWFSoundStream(f);
}

void destroySWFSoundStream(SWFSoundStream stream) {
  if (!stream) return;
  if (stream->freeInput) destroySWFInput(stream->input);
  free(stream);
}

SWFBlock SWFSoundStream_getStreamHead(SWFSoundStream stream, float frameRate, float skip) {
  if (!stream || !tulo::allFinite(__func__, {frameRate, skip})) return nullptr;
  SWFInput input = stream->input;
  const long end = SWFInput_length(input);
  // The first frame must be whole: its header fixes the format.
  const long first = tulo::firstMP3Frame(input, stream->origin);
  tulo::MP3Header header;
  if (first >= 0) SWFInput_seek(input, first, SEEK_SET);
  if (first < 0 || tulo::nextMP3FrameWithin(input, end, &header) <= 0) {
    SWF_warn("SWFSoundStream_getStreamHead: the data does not begin with an MPEG audio frame; "
             "there is no stream");
    return nullptr;
  }
  const StreamRate *rate = nullptr;
  for (const StreamRate &r : kStreamRates)
    if (r.version == header.version) rate = &r;
  assert(rate);

  // Checked before anything changes: a refused head leaves the stream as
  // it was.
  if (!(frameRate > 0)) {
    SWF_error("SWFSoundStream_getStreamHead: a frame rate of %g frames per second carries no "
              "sound stream; there is no stream", frameRate);
    return nullptr;
  }
  const double samplesPerFrame = std::floor(rate->sampleRate / static_cast<double>(frameRate));
  if (samplesPerFrame < 1 || samplesPerFrame > kMaxSamplesPerFrame) {
    SWF_error("SWFSoundStream_getStreamHead: at %g frames per second a frame of this %d Hz "
              "stream holds %.0f samples, and a stream block carries at most 65535 (1 to %d "
              "per frame); there is no stream",
              frameRate, rate->sampleRate, samplesPerFrame, kMaxSamplesPerFrame);
    return nullptr;
  }

  stream->flags = static_cast<byte>(kFormatMP3 | rate->code << kRateShift | kSize16 |
                                    (header.channels == 2 ? kStereo : 0));
  stream->sampleRate = rate->sampleRate;
  stream->samplesPerFrame = static_cast<int>(samplesPerFrame);
  stream->start = static_cast<int>(first);
  stream->cursor = first;
  stream->end = end;
  stream->delay = kLatencySeek;
  stream->isFinished = 0;
  skipMP3(stream, skip);

  SWFOutput out = newSizedSWFOutput(kHeadBytes);
  SWFOutput_writeUInt8(out, stream->flags & kPlaybackMask);
  SWFOutput_writeUInt8(out, stream->flags);
  SWFOutput_writeUInt16(out, stream->samplesPerFrame);
  SWFOutput_writeUInt16(out, kLatencySeek);
  SWFSoundStream_rewind(stream);
  return reinterpret_cast<SWFBlock>(newSWFOutputBlock(out, SWF_SOUNDSTREAMHEAD));
}

void skipMP3(SWFSoundStream stream, float skip) {
  // skip is in seconds; only whole MP3 frames are skipped.
  if (!stream || !std::isfinite(skip) || skip <= 0 || stream->sampleRate == 0) return;
  const double frames = std::floor(static_cast<double>(skip) * stream->sampleRate / frameSamples(stream));
  SWFInput_seek(stream->input, stream->start, SEEK_SET);
  for (double i = 0; i < frames; ++i) {
    const int length = tulo::nextMP3FrameWithin(stream->input, stream->end, nullptr);
    if (length <= 0) {
      SWF_warn("no more frames to skip \n");
      break;
    }
    stream->start += length;
  }
  stream->cursor = stream->start;
}

SWFBlock SWFSoundStream_getStreamBlock(SWFSoundStream stream) {
  if (!stream || stream->isFinished || stream->samplesPerFrame == 0) return nullptr;
  SWFSoundStreamBlock block = tulo::newRecord<SWFSoundStreamBlock_s>();
  SWFBlockInit(&block->block);
  block->block.type = SWF_SOUNDSTREAMBLOCK;
  block->block.writeBlock = writeSWFSoundStreamToMethod;
  block->block.complete = completeSWFSoundStream;
  block->stream = stream;
  block->delay = stream->delay;
  block->offset = stream->cursor;

  const int m = frameSamples(stream);
  int budget = stream->samplesPerFrame + stream->delay;
  SWFInput_seek(stream->input, stream->cursor, SEEK_SET);
  while (budget > m) {
    const int length = tulo::nextMP3FrameWithin(stream->input, stream->end, nullptr);
    if (length <= 0) {  // the end, or a header that is not one: the stream ends here
      stream->isFinished = 1;
      SWFSoundStream_rewind(stream);
      break;
    }
    ++block->numFrames;
    block->length += length;
    stream->cursor += length;
    budget -= m;
  }
  stream->delay = budget;
  return &block->block;
}

int SWFSoundStream_getFrames(SWFSoundStream stream) {
  if (!stream || stream->samplesPerFrame == 0) return 0;
  SWFInput_seek(stream->input, stream->start, SEEK_SET);
  long long count = 0;
  while (tulo::nextMP3FrameWithin(stream->input, stream->end, nullptr) > 0) ++count;
  SWFSoundStream_rewind(stream);
  return static_cast<int>(count * frameSamples(stream) / stream->samplesPerFrame);
}

void SWFSoundStream_rewind(SWFSoundStream stream) { SWFInput_seek(stream->input, stream->start, SEEK_SET); }

int completeSWFSoundStream(SWFBlock block) { return asStreamBlock(block)->length + kBlockFixedBytes; }

void writeSWFSoundStreamToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFSoundStreamBlock b = asStreamBlock(block);
  SWFSoundStream stream = b->stream;
  methodWriteUInt16(b->numFrames * frameSamples(stream), method, data);
  methodWriteUInt16(b->delay, method, data);
  // The frames were measured when the block was made.
  tulo::copyInputBytes(stream->input, b->offset, b->length, method, data);
}

void SWFSoundStream_setTimeline(SWFSoundStream stream, SWFDisplayList timeline) { stream->timeline = timeline; }

BOOL SWFSoundStream_feeds(SWFSoundStream stream, SWFDisplayList timeline) {
  return stream->timeline == timeline ? TRUE : FALSE;
}

}  // extern "C"
