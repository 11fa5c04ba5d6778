// mp3.cpp -- MPEG audio frame headers.  The sound code never decodes audio:
// it only needs to know where each frame ends and how many samples it
// holds, which the 32-bit header at the start of every frame tells.
//
// Header, bit 31 first: 11 bits sync, 2 version, 2 layer, 1 protection,
// 4 bitrate index, 2 sample-rate index, 1 padding, 1 private, 2 channel mode,
// and six bits nothing here reads.
#include "blocks/mp3.h"

#include <climits>

#include "blocks/input.h"

extern "C" {

// Bitrates in kbit/s by bitrate index 0..14 (ISO/IEC 11172-3, 13818-3).
// Index 0 is free format; index 15 is not allowed and has no entry.
int mp1l1_bitrate_table[] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
int mp1l2_bitrate_table[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
int mp1l3_bitrate_table[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
int mp2l1_bitrate_table[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
int mp2l23_bitrate_table[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// Sample rates by sample-rate index 0..2; index 3 is reserved.
int mp1_samplerate_table[] = {44100, 48000, 32000};
int mp2_samplerate_table[] = {22050, 24000, 16000};
int mp25_samplerate_table[] = {11025, 12000, 8000};

}  // extern "C"

namespace tulo {

namespace {

constexpr uint32_t kSyncMask = 0xFFE00000u;  // bits 31-21
constexpr int kVersionShift = 19;
constexpr int kLayerShift = 17;
constexpr int kBitrateShift = 12;
constexpr int kRateShift = 10;
constexpr int kPaddingShift = 9;
constexpr int kModeShift = 6;

// Field values as the header writes them.
constexpr uint32_t kVersion1 = 3, kVersion2 = 2, kVersion25 = 0;  // 1 is reserved
constexpr uint32_t kReservedLayer = 0;                            // 3 Layer I, 2 II, 1 III
constexpr uint32_t kFreeFormat = 0, kBadBitrate = 15;
constexpr uint32_t kReservedRate = 3;
constexpr uint32_t kSingleChannel = 3;

constexpr int kHeaderBytes = 4;
constexpr int kLayerISlot = 4;  // Layer I counts its length in 4-byte slots

// ID3v2: "ID3", two version bytes, a flag byte, a 28-bit size in four
// bytes of 7 bits each (the tag after these 10 bytes, without the footer).
constexpr int kId3HeaderBytes = 10;
constexpr int kId3FooterFlag = 0x10;
constexpr int kId3FooterBytes = 10;
constexpr int kSyncByte = 0xFF;

}  // namespace

bool parseMP3Header(uint32_t word, MP3Header *header) {
  if ((word & kSyncMask) != kSyncMask) return false;
  const uint32_t version = (word >> kVersionShift) & 3;
  const uint32_t layerBits = (word >> kLayerShift) & 3;
  const uint32_t bitrateIndex = (word >> kBitrateShift) & 15;
  const uint32_t rateIndex = (word >> kRateShift) & 3;
  if (version != kVersion1 && version != kVersion2 && version != kVersion25) return false;
  if (layerBits == kReservedLayer) return false;
  // A free-format frame states no length: the walk could not go on.
  if (bitrateIndex == kFreeFormat || bitrateIndex == kBadBitrate || rateIndex == kReservedRate)
    return false;

  MP3Header h;
  h.layer = 4 - static_cast<int>(layerBits);
  h.version = version == kVersion1 ? 1 : version == kVersion2 ? 2 : 25;
  const int *rates = version == kVersion1   ? mp1_samplerate_table
                     : version == kVersion2 ? mp2_samplerate_table
                                            : mp25_samplerate_table;
  h.sampleRate = rates[rateIndex];
  const int *bitrates;
  if (h.version == 1)
    bitrates = h.layer == 1 ? mp1l1_bitrate_table : h.layer == 2 ? mp1l2_bitrate_table : mp1l3_bitrate_table;
  else
    bitrates = h.layer == 1 ? mp2l1_bitrate_table : mp2l23_bitrate_table;
  h.bitrate = bitrates[bitrateIndex];
  const int padding = static_cast<int>((word >> kPaddingShift) & 1);
  h.channels = ((word >> kModeShift) & 3) == kSingleChannel ? 1 : 2;
  // Samples per frame: 384 in Layer I, 1152 in Layer II, and in Layer III
  // 1152 for MPEG-1 but 576 for the lower rates; the length follows from
  // them (bytes = samples / 8 * bitrate / rate).
  if (h.layer == 1) {
    h.samples = 384;
    h.length = (12000 * h.bitrate / h.sampleRate + padding) * kLayerISlot;
  } else if (h.layer == 2 || h.version == 1) {
    h.samples = 1152;
    h.length = 144000 * h.bitrate / h.sampleRate + padding;
  } else {
    h.samples = 576;
    h.length = 72000 * h.bitrate / h.sampleRate + padding;
  }
  if (header) *header = h;
  return true;
}

long firstMP3Frame(SWFInput input, long from) {
  SWFInput_seek(input, from, SEEK_SET);
  unsigned char id3[kId3HeaderBytes];
  const int got = SWFInput_read(input, reinterpret_cast<char *>(id3), kId3HeaderBytes);
  if (got < 3 || id3[0] != 'I' || id3[1] != 'D' || id3[2] != '3') return from;
  long scan = from + 3;
  // A whole header with a proper size field: the tag's content is passed
  // over, 0xFF bytes in it (a UTF-16 text's byte order mark) included.
  if (got == kId3HeaderBytes && id3[3] != 0xFF && id3[4] != 0xFF &&
      !((id3[6] | id3[7] | id3[8] | id3[9]) & 0x80)) {
    const long size = static_cast<long>(id3[6]) << 21 | id3[7] << 14 | id3[8] << 7 | id3[9];
    scan = from + kId3HeaderBytes + size + ((id3[5] & kId3FooterFlag) ? kId3FooterBytes : 0);
    if (scan > SWFInput_length(input)) return -1;
  }
  SWFInput_seek(input, scan, SEEK_SET);
  for (;;) {
    const int c = SWFInput_getChar(input);
    if (c < 0) return -1;
    if (c == kSyncByte) return scan;
    ++scan;
  }
}

int nextMP3FrameWithin(SWFInput input, long end, MP3Header *header) {
  const long start = SWFInput_tell(input);
  if (start < 0 || end - start < kHeaderBytes) return 0;
  uint32_t word = 0;
  for (int i = 0; i < kHeaderBytes; ++i) {
    const int c = SWFInput_getChar(input);
    if (c < 0) return 0;
    word = word << 8 | static_cast<uint32_t>(c);
  }
  MP3Header h;
  if (!parseMP3Header(word, &h)) return -1;
  if (h.length > end - start) {
    SWFInput_seek(input, start, SEEK_SET);
    return 0;
  }
  SWFInput_seek(input, h.length - kHeaderBytes, SEEK_CUR);
  if (header) *header = h;
  return h.length;
}

}  // namespace tulo

extern "C" {

int nextMP3Frame(SWFInput input) {
  return tulo::nextMP3FrameWithin(input, SWFInput_length(input), nullptr);
}

int getMP3Size(SWFInput input) {
  const long position = SWFInput_tell(input);
  const long end = SWFInput_length(input);
  long samples = 0;
  const long first = tulo::firstMP3Frame(input, position);
  if (first >= 0) {
    SWFInput_seek(input, first, SEEK_SET);
    tulo::MP3Header h;
    while (tulo::nextMP3FrameWithin(input, end, &h) > 0) samples += h.samples;
  }
  SWFInput_seek(input, position, SEEK_SET);
  return samples > INT_MAX ? INT_MAX : static_cast<int>(samples);
}

}  // extern "C"
