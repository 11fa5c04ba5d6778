// dump_sounds.cpp -- decoders of the sound tags: DefineSound, StartSound,
// DefineButtonSound, SoundStreamHead, SoundStreamHead2 and SoundStreamBlock.
// MP3 data is walked frame by frame from the MPEG audio headers (its own
// reading of ISO/IEC 11172-3 and 13818-3, not the library's), so that the
// sample counts the tags state can be checked against the frames they hold.
//
//   DefineSound         id N
//                       format mp3 rate 44kHz size 16-bit type stereo
//                       samples N / seek N (MP3 only) / data N bytes
//                       MP3: [id3v2 N bytes] / mp3 frames N samples N
//                            [other N bytes]   (what follows the frames)
//   StartSound          id N, then SOUNDINFO:
//                         flags 0xNN (stop,nomultiple,envelope,loops,
//                                     outpoint,inpoint)
//                         in N / out N / loops N / envelope N, and per point
//                           point MARK44 left L right R
//   DefineButtonSound   button N, then per slot
//                         slot over-up-to-idle|idle-to-over-up|
//                              over-up-to-over-down|over-down-to-over-up id N
//                         and the SOUNDINFO lines one level deeper (id 0: none)
//   SoundStreamHead, SoundStreamHead2
//                       playback rate 44kHz size 16-bit type stereo
//                       stream format mp3 rate 44kHz size 16-bit type stereo
//                       samples N (per frame) / latency seek N (MP3 only)
//   SoundStreamBlock    MP3 streams: samples N seek N / mp3 frames N bytes N;
//                       other formats: data N bytes
//
// Malformed: a SoundStreamBlock without a head before it in its timeline,
// MP3 stream data that is not whole frames.  Warnings: a sample count that
// differs from the samples of the MP3 frames.
#include <algorithm>
#include <ostream>
#include <string>

#include "dump.hpp"

namespace {

using dump::Context;
using dump::Reader;

constexpr int kDefineSound = 14;
constexpr int kStartSound = 15;
constexpr int kDefineButtonSound = 17;
constexpr int kSoundStreamHead = 18;
constexpr int kSoundStreamBlock = 19;
constexpr int kSoundStreamHead2 = 45;

constexpr int kMP3 = 2;

// --- the format byte ------------------------------------------------------

struct FormatName { int code; const char *name; };
constexpr FormatName kFormats[] = {
  /* SoundFormat  name            */
  {  0,           "raw"           },
  {  1,           "adpcm"         },
  {  2,           "mp3"           },
  {  3,           "raw-le"        },
  {  4,           "nellymoser-16k"},
  {  5,           "nellymoser-8k" },
  {  6,           "nellymoser"    },
  { 11,           "speex"         },
};
constexpr const char *kRates[] = {"5.5kHz", "11kHz", "22kHz", "44kHz"};  // by SoundRate

std::string formatName(int code) {
  for (const FormatName &f : kFormats)
    if (f.code == code) return f.name;
  return "format " + std::to_string(code);
}

// "rate 44kHz size 16-bit type stereo" from the low nibble.
std::string rateSizeType(unsigned bits) {
  return std::string("rate ") + kRates[(bits >> 2) & 3] + " size " + ((bits & 2) ? "16-bit" : "8-bit") +
         " type " + ((bits & 1) ? "stereo" : "mono");
}

// --- MPEG audio frames ------------------------------------------------------

// Bitrates (kbit/s) by index 1..14; index 0 (free format) and 15 have none.
constexpr int kBitrates[5][15] = {
  {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
  {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
  {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 Layer III
  {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2, 2.5 Layer I
  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2, 2.5 Layers II, III
};
constexpr int kSampleRates[4][3] = {
  {11025, 12000, 8000},   // version bits 00: MPEG-2.5
  {0, 0, 0},              // 01: reserved
  {22050, 24000, 16000},  // 10: MPEG-2
  {44100, 48000, 32000},  // 11: MPEG-1
};

struct Frame { size_t length; int samples; };

// The frame whose header starts at d (n bytes left); length 0 when it is no
// frame header (or a free-format one, which states no length).
Frame frameAt(const uint8_t *d, size_t n) {
  if (n < 4 || d[0] != 0xFF || (d[1] & 0xE0) != 0xE0) return {0, 0};
  const int version = (d[1] >> 3) & 3, layer = 4 - ((d[1] >> 1) & 3);
  const int bitrateIndex = d[2] >> 4, rateIndex = (d[2] >> 2) & 3, padding = (d[2] >> 1) & 1;
  if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return {0, 0};
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
  const long bitrate = kBitrates[table][bitrateIndex] * 1000L, rate = kSampleRates[version][rateIndex];
  if (layer == 1) return {size_t((12 * bitrate / rate + padding) * 4), 384};
  const int samples = (layer == 3 && !mpeg1) ? 576 : 1152;
  return {size_t(samples / 8 * bitrate / rate + padding), samples};
}

struct Walk {
  size_t frames = 0;
  long samples = 0;
  size_t bytes = 0;  // of the whole frames
};

// Whole frames from the start of d; stops at the first byte that is no
// frame or at a frame that runs past the end.
Walk walkFrames(const uint8_t *d, size_t n) {
  Walk w;
  while (w.bytes < n) {
    const Frame f = frameAt(d + w.bytes, n - w.bytes);
    if (f.length == 0 || f.length > n - w.bytes) break;
    ++w.frames;
    w.samples += f.samples;
    w.bytes += f.length;
  }
  return w;
}

// The length of a leading ID3v2 tag (header, size field, footer), 0 without one.
size_t id3Length(const uint8_t *d, size_t n) {
  if (n < 10 || d[0] != 'I' || d[1] != 'D' || d[2] != '3' || ((d[6] | d[7] | d[8] | d[9]) & 0x80)) return 0;
  const size_t size = size_t(d[6]) << 21 | size_t(d[7]) << 14 | size_t(d[8]) << 7 | d[9];
  return 10 + size + ((d[5] & 0x10) ? 10 : 0);
}

// --- DefineSound --------------------------------------------------------------

void decodeDefineSound(Reader &body, Context &ctx, int) {
  const std::string in = ctx.indent();
  const unsigned id = body.u16();
  const unsigned format = body.u8();
  const uint32_t samples = body.u32();
  if (!body.ok()) return;
  const int soundFormat = int(format >> 4);
  ctx.out << in << "id " << id << '\n'
          << in << "format " << formatName(soundFormat) << ' ' << rateSizeType(format) << '\n'
          << in << "samples " << samples << '\n';
  if (soundFormat == kMP3) {
    const int seek = body.s16();
    if (!body.ok()) return;
    ctx.out << in << "seek " << seek << '\n';
  }
  const size_t dataOffset = body.fileOffset();
  const size_t n = body.remaining();
  const uint8_t *d = body.bytes(n);
  ctx.out << in << "data " << dump::byteCount(n) << '\n';
  if (soundFormat != kMP3) return;
  size_t at = std::min(id3Length(d, n), n);
  if (at) ctx.out << in << "id3v2 " << dump::byteCount(at) << '\n';
  while (at < n && d[at] != 0xFF) ++at;  // what precedes the first frame
  const Walk w = walkFrames(d + at, n - at);
  ctx.out << in << "mp3 frames " << w.frames << " samples " << w.samples << '\n';
  if (at + w.bytes < n) ctx.out << in << "other " << dump::byteCount(n - at - w.bytes) << '\n';
  if (long(samples) != w.samples)
    dump::warn(dataOffset, "DefineSound " + std::to_string(id) + " states " + std::to_string(samples) +
                               " samples but its MP3 frames hold " + std::to_string(w.samples));
}

// --- SOUNDINFO ------------------------------------------------------------------

constexpr struct { unsigned bit; const char *name; } kInfoFlags[] = {
  {0x20, "stop"}, {0x10, "nomultiple"}, {0x08, "envelope"}, {0x04, "loops"}, {0x02, "outpoint"}, {0x01, "inpoint"},
};

void soundInfo(Reader &r, std::ostream &out, const std::string &in) {
  const unsigned flags = r.u8();
  if (!r.ok()) return;
  std::string names;
  for (const auto &f : kInfoFlags)
    if (flags & f.bit) names += std::string(names.empty() ? "" : ",") + f.name;
  out << in << "flags " << dump::hexByte(flags) << (names.empty() ? "" : " (" + names + ")") << '\n';
  if (flags & 0x01) out << in << "in " << r.u32() << '\n';
  if (flags & 0x02) out << in << "out " << r.u32() << '\n';
  if (flags & 0x04) out << in << "loops " << r.u16() << '\n';
  if (flags & 0x08) {
    const unsigned points = r.u8();
    out << in << "envelope " << points << '\n';
    for (unsigned i = 0; i < points && r.ok(); ++i) {
      const uint32_t mark = r.u32();
      const unsigned left = r.u16(), right = r.u16();
      if (r.ok()) out << in << "  point " << mark << " left " << left << " right " << right << '\n';
    }
  }
}

void decodeStartSound(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n';
  soundInfo(body, ctx.out, ctx.indent());
}

// DefineButtonSound slots, in the order the body holds them.
constexpr const char *kButtonSlots[] = {"over-up-to-idle", "idle-to-over-up", "over-up-to-over-down",
                                        "over-down-to-over-up"};

void decodeDefineButtonSound(Reader &body, Context &ctx, int) {
  const unsigned button = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "button " << button << '\n';
  for (const char *slot : kButtonSlots) {
    const unsigned id = body.u16();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "slot " << slot << " id " << id << '\n';
    if (id) soundInfo(body, ctx.out, ctx.indent() + "  ");
  }
}

// --- streams ------------------------------------------------------------------

void decodeSoundStreamHead(Reader &body, Context &ctx, int) {
  const std::string in = ctx.indent();
  const unsigned playback = body.u8();
  const unsigned stream = body.u8();
  const unsigned samples = body.u16();
  if (!body.ok()) return;
  const int format = int(stream >> 4);
  ctx.out << in << "playback " << rateSizeType(playback) << '\n'
          << in << "stream format " << formatName(format) << ' ' << rateSizeType(stream) << '\n'
          << in << "samples " << samples << '\n';
  if (format == kMP3) {
    const int seek = body.s16();
    if (!body.ok()) return;
    ctx.out << in << "latency seek " << seek << '\n';
  }
  ctx.streamFormat = format;
}

void decodeSoundStreamBlock(Reader &body, Context &ctx, int) {
  const std::string in = ctx.indent();
  if (ctx.streamFormat < 0) {
    body.fail("SoundStreamBlock without a SoundStreamHead before it in its timeline");
    return;
  }
  if (ctx.streamFormat != kMP3) {
    ctx.out << in << "data " << dump::byteCount(body.remaining()) << '\n';
    body.bytes(body.remaining());
    return;
  }
  const unsigned samples = body.u16();
  const int seek = body.s16();
  if (!body.ok()) return;
  ctx.out << in << "samples " << samples << " seek " << seek << '\n';
  const size_t dataOffset = body.fileOffset();
  const size_t n = body.remaining();
  const uint8_t *d = body.bytes(n);
  const Walk w = walkFrames(d, n);
  ctx.out << in << "mp3 frames " << w.frames << " bytes " << w.bytes << '\n';
  if (w.bytes < n) {
    const Frame f = frameAt(d + w.bytes, n - w.bytes);
    body.failAt(dataOffset + w.bytes, f.length ? "MP3 frame of " + dump::byteCount(f.length) +
                                                      " runs past the end of the block"
                                               : std::string("not an MPEG audio frame header"));
    return;
  }
  if (long(samples) != w.samples)
    dump::warn(dataOffset, "SoundStreamBlock states " + std::to_string(samples) +
                               " samples but its MP3 frames hold " + std::to_string(w.samples));
}

}  // namespace

TULO_DUMP_DECODER(kDefineSound, decodeDefineSound);
TULO_DUMP_DECODER(kStartSound, decodeStartSound);
TULO_DUMP_DECODER(kDefineButtonSound, decodeDefineButtonSound);
TULO_DUMP_DECODER(kSoundStreamHead, decodeSoundStreamHead);
TULO_DUMP_DECODER(kSoundStreamHead2, decodeSoundStreamHead);
TULO_DUMP_DECODER(kSoundStreamBlock, decodeSoundStreamBlock);
