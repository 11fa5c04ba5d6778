// mp3_fuzz: libFuzzer target for the MPEG frame walk and everything built
// on it: nextMP3Frame and getMP3Size, an MP3 event sound, and a sound
// stream cut at a few frame rates over a buffer and over a stream input.
//
// Built by the TULO_FUZZ build (tests/fuzz/fuzz.cmake); scripts/fuzz.sh runs
// it on the seeds fuzz_seeds writes: a directory of MP3 files.
//
// Every walk must end, every tag must write exactly the length its header
// gives, every stream block's sample count must fit its 16 bits, and no
// read may leave the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace {

void quiet(const char *, ...) {}

struct Count {
  long bytes = 0;
  std::vector<uint8_t> first;  // the tag's first bytes
};
void countByte(int b, void *data) {
  if (b < 0 || b > 255) abort();  // sinks only ever see bytes
  Count *c = static_cast<Count *>(data);
  if (c->first.size() < 8) c->first.push_back(uint8_t(b));
  ++c->bytes;
}

// Writes the block and checks the length; returns the first body bytes.
Count checkBlock(SWFBlock block) {
  const int total = completeSWFBlock(block);
  Count count;
  if (writeSWFBlockToMethod(block, countByte, &count) != total || count.bytes != total) abort();
  return count;
}

void walk(SWFInput input) {
  const int length = SWFInput_length(input);
  long steps = 0;
  while (nextMP3Frame(input) > 0)
    if (++steps > length) abort();  // every frame is longer than a byte
  SWFInput_rewind(input);
  if (getMP3Size(input) < 0 || SWFInput_tell(input) != 0) abort();
}

void stream(SWFInput input, float rate) {
  SWFInput_rewind(input);
  SWFSoundStream s = newSWFSoundStream_fromInput(input);
  SWFBlock head = SWFSoundStream_getStreamHead(s, rate, 0.05f);
  if (head) {
    checkBlock(head);
    std::vector<SWFBlock> blocks;
    while (SWFBlock block = SWFSoundStream_getStreamBlock(s)) {
      if (blocks.size() > size_t(SWFInput_length(input)) + 2) abort();  // one empty block at most per byte
      blocks.push_back(block);
    }
    SWFSoundStream_rewind(s);
    for (SWFBlock block : blocks) {
      Count c = checkBlock(block);
      const size_t body = (c.first[0] & 63) == 63 ? 6 : 2;
      if (c.first.size() < body + 2) abort();
      destroySWFBlock(block);
    }
    destroySWFBlock(head);
  }
  destroySWFSoundStream(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Tulo_setErrorFunction(quiet);
  Tulo_setWarnFunction(quiet);
  std::vector<uint8_t> copy(data, data + size);

  SWFInput input = newSWFInput_buffer(copy.data(), int(copy.size()));
  walk(input);
  SWFInput_rewind(input);
  SWFSound sound = newSWFSound_fromInput(input, SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ | SWF_SOUND_16BITS);
  checkBlock(SWFBLOCK(sound));
  destroySWFSound(sound);
  for (float rate : {12.0f, 30.0f, 1.0f}) stream(input, rate);
  destroySWFInput(input);

  if (FILE *f = fmemopen(copy.data(), size ? size : 1, "rb")) {
    SWFInput piped = newSWFInput_stream(f);
    walk(piped);
    stream(piped, 30.0f);
    destroySWFInput(piped);
    fclose(f);
  }
  return 0;
}
