// sound.cpp -- the event sound: a DefineSound tag (14).  The library does
// not decode or convert audio: the caller states the format in the flag
// byte and the bytes are copied from the input when the tag is written, so
// the input stays open until then.  A sound is not a placeable character,
// and a block list that holds one owns it (see SWFSound_addHolder).
//
// Body: UI16 id, UI8 format, UI32 sample count, for MP3 an SI16 seek count,
// then the sound data.
#include "blocks/sound.h"

#include <cassert>
#include <climits>
#include <cstdio>

#include "blocks/input.h"
#include "blocks/mp3.h"
#include "tulo.h"

namespace {

// The format byte: SoundFormat in bits 7-4, SoundRate 3-2, SoundSize 1
// (16-bit samples), SoundType 0 (stereo).
constexpr int kFormatShift = 4;
constexpr int kFormatRaw = 0;       // uncompressed, the machine's byte order
constexpr int kFormatADPCM = 1;
constexpr int kFormatMP3 = 2;
constexpr int kFormatRawLE = 3;     // uncompressed little-endian
constexpr byte kSize16 = 0x02;
constexpr byte kStereo = 0x01;

constexpr int kFixedBodyBytes = 7;  // id, format, sample count
constexpr int kSeekBytes = 2;       // MP3 only
// The seek count of an MP3 event sound: samples the player passes over at
// the start (the decoder's delay).
constexpr int kMP3SeekSamples = 1663;

// ADPCM packets: 4096 samples per channel, the first as 22 bits of state
// (16-bit sample, 6-bit step index), then 4095 codes of 4 bits; the data
// starts with a 2-bit code-size field.
constexpr long kADPCMPacketSamples = 4096;
constexpr long kADPCMStateBits = 22;
constexpr long kADPCMCodeBits = 4;
constexpr long kADPCMHeaderBits = 2;

SWFSound asSound(SWFBlock b) {
  assert(b->type == SWF_DEFINESOUND);
  return reinterpret_cast<SWFSound>(b);
}

int soundFormat(SWFSound s) { return s->flags >> kFormatShift; }

// Sample frames in the data of a stated format.
int countSamples(SWFSound s) {
  const long length = s->dataLength;
  const int channels = (s->flags & kStereo) ? 2 : 1;
  switch (soundFormat(s)) {
    case kFormatRaw:
    case kFormatRawLE:
      return static_cast<int>(length / ((s->flags & kSize16) ? 2 : 1) / channels);
    case kFormatADPCM: {
      SWF_assert((s->flags & kSize16) != 0);  // ADPCM decodes to 16-bit samples
      const long bits = 8 * length - kADPCMHeaderBits - 7;  // the last byte's padding
      const long packetBits = ((kADPCMPacketSamples - 1) * kADPCMCodeBits + kADPCMStateBits) * channels;
      if (bits < kADPCMStateBits * channels) return 0;
      const long rest = bits % packetBits - kADPCMStateBits * channels;
      const long samples = kADPCMPacketSamples * (bits / packetBits) + (rest < 0 ? 0 : rest / (kADPCMCodeBits * channels));
      return samples > INT_MAX ? INT_MAX : static_cast<int>(samples);
    }
    case kFormatMP3: {
      // The samples of the whole frames: a player places the sound in time
      // (Sound.duration) from this count.
      SWFInput_seek(s->input, s->start, SEEK_SET);
      return getMP3Size(s->input);
    }
    default:
      return 0;
  }
}

// Also for a sound turned unused at completion (see there).
void destroySoundHook(SWFBlock b) { destroySWFSound(reinterpret_cast<SWFSound>(b)); }

}  // namespace

extern "C" {

SWFSound newSWFSound_fromInput(SWFInput input, int flags) {
  if (!input) {
    SWF_error("newSWFSound_fromInput: no input");
    return nullptr;
  }
  SWFSound sound = tulo::newRecord<SWFSound_s>();
  SWFCharacter c = &sound->character;
  SWFCharacterInit(c);
  c->id = SWFCharacter_nextID();
  c->block.type = SWF_DEFINESOUND;
  c->block.writeBlock = writeSWFSoundToStream;
  c->block.complete = completeDefineSWFSoundBlock;
  c->block.dtor = destroySoundHook;
  sound->flags = static_cast<byte>(flags & 0xff);
  sound->input = input;
  // The data starts where the input stands now; every write starts there
  // again, so a sound defined in two movies writes the same bytes twice.
  sound->start = SWFInput_tell(input);
  return sound;
}

SWFSound newSWFSound(FILE *f, int flags) {
  if (!f) {
    SWF_error("newSWFSound: no file");
    return nullptr;
  }
  SWFInput input = newSWFInput_file(f);
  SWFSound sound = newSWFSound_fromInput(input, flags);
  sound->freeInput = 1;
  return sound;
}

SWFSound newSWFSoundFromFileno(int fd, int flags) {
  FILE *f = fdopen(fd, "r");
  if (!f) {
    SWF_error("newSWFSoundFromFileno: cannot open a stream on file descriptor %d", fd);
    return nullptr;
  }
  return newSWFSound(f, flags);
}

void SWFSound_setData(SWFSound sound, int flags, int numSamples, byte *data) {
  if (tulo::isFrozen(&sound->character.block, __func__)) return;
  sound->flags = static_cast<byte>(flags & 0xff);
  sound->numSamples = numSamples;
  sound->data = data;
}

int completeDefineSWFSoundBlock(SWFBlock block) {
  SWFSound sound = asSound(block);
  // Made after the ids ran out (reported then): a tag with id 0 would name
  // no sound, so the sound writes nothing, like a character without an id.
  // -2 and the header's 2 bytes make a total size of 0.
  if (sound->character.id == 0) {
    block->type = SWF_UNUSEDBLOCK;
    return -2;
  }
  const long length = static_cast<long>(SWFInput_length(sound->input)) - sound->start;
  sound->dataLength = length > 0 ? static_cast<int>(length) : 0;
  sound->sampleCount = countSamples(sound);
  return kFixedBodyBytes + (soundFormat(sound) == kFormatMP3 ? kSeekBytes : 0) + sound->dataLength;
}

void writeSWFSoundToStream(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFSound sound = asSound(block);
  methodWriteUInt16(sound->character.id, method, data);
  method(sound->flags, data);
  methodWriteUInt32(sound->sampleCount, method, data);
  if (soundFormat(sound) == kFormatMP3) methodWriteUInt16(kMP3SeekSamples, method, data);
  tulo::copyInputBytes(sound->input, sound->start, sound->dataLength, method, data);
}

void SWFSound_addHolder(SWFSound sound) { ++sound->sharedBy; }

}  // extern "C"

bool tulo::isSoundBlock(SWFBlock block) { return block->dtor == destroySoundHook; }

extern "C" {

void destroySWFSound(SWFSound sound) {
  if (!sound) return;
  if (sound->sharedBy > 0) {
    --sound->sharedBy;
    return;
  }
  if (sound->freeInput) destroySWFInput(sound->input);
  destroySWFCharacter(&sound->character);
}

}  // extern "C"
