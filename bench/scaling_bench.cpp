// scaling_bench: every reader of outside input, and the script compiler, on
// a 5 MB and a 50 MB input of its kind, with the growth that Google
// Benchmark fits to the two times (the BigO line of each family: a reader
// whose work grows with the square of its input shows up as N^2, and its
// 50 MB row takes a hundred times the 5 MB one instead of ten).  A 5 MB
// input may stay in the caches where a 50 MB one does not: compare the
// bytes per second of the 50 MB rows too, and "reports" (the errors and
// warnings of one run) shows that the input was read, not refused.
//
//   JPEG (comment segments, then the scan), DBL, PNG (noise, stored), GIF
//   (a comment extension, then a small image), MP3 as an event sound and as
//   a stream cut at 30 frames per second, raw sound, a font definition file
//   (65535 glyphs, 32-bit offsets), an SWF5 script of short statements, and
//   tulo-dump's reader on a movie of many tags.
//
// Each reader reads its input the way a movie does: the bitmap or sound is
// made and its tag written to a sink that counts the bytes.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "dump.hpp"

extern "C" {
#include "libtulo.h"
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int64_t kSmall = 5 << 20;
constexpr int64_t kLarge = 50 << 20;

int gReports = 0;
void quiet(const char *, ...) { ++gReports; }

void countByte(int, void *n) { ++*static_cast<long *>(n); }

long writeBlock(SWFBlock block) {
  long n = 0;
  if (block) writeSWFBlockToMethod(block, countByte, &n);
  return n;
}

void putBE16(Bytes &b, unsigned v) { b.push_back(uint8_t(v >> 8)); b.push_back(uint8_t(v)); }
void putLE16(Bytes &b, unsigned v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void putLE32(Bytes &b, uint32_t v) { putLE16(b, v & 0xFFFF); putLE16(b, v >> 16); }

uint32_t gNoise = 1;
uint8_t noise() {
  gNoise = gNoise * 1103515245u + 12345u;
  return uint8_t(gNoise >> 16);
}

// --- inputs of a given size ----------------------------------------------------

Bytes jpeg(size_t size) {
  Bytes f = {0xFF, 0xD8};
  auto segment = [&](uint8_t marker, const Bytes &data) {
    f.push_back(0xFF);
    f.push_back(marker);
    putBE16(f, unsigned(data.size() + 2));
    f.insert(f.end(), data.begin(), data.end());
  };
  const Bytes comment(65533, 'c');
  while (f.size() + 65537 < size / 2) segment(0xFE, comment);
  Bytes dqt(65, 1);
  dqt[0] = 0;
  segment(0xDB, dqt);
  segment(0xC0, {8, 1, 0, 1, 0, 1, 1, 0x11, 0});
  Bytes dht(17, 0);
  dht[1] = 1;
  dht.push_back(0);
  segment(0xC4, dht);
  segment(0xDA, {1, 1, 0, 0, 63, 0});
  while (f.size() + 2 < size) {
    const uint8_t b = noise();
    f.push_back(b);
    if (b == 0xFF) f.push_back(0);  // stuffed
  }
  f.push_back(0xFF);
  f.push_back(0xD9);
  return f;
}

Bytes dbl(size_t size) {
  Bytes f = {'D', 'B', 'l', 2};
  const uint32_t n = uint32_t(size - 8);
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(uint8_t(n >> shift));
  f.push_back(5);
  putLE16(f, 1024);
  putLE16(f, 1024);
  while (f.size() < size) f.push_back(noise());
  return f;
}

void appendPng(png_structp png, png_bytep data, png_size_t n) {
  auto *out = static_cast<Bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void flushPng(png_structp) {}

// RGBA noise, stored without compression: the file is about the pixels' size.
Bytes png(size_t size) {
  unsigned side = 1;
  while (size_t(side + 1) * (side + 1) * 4 <= size) ++side;
  Bytes out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  png_set_write_fn(p, &out, appendPng, flushPng);
  png_set_compression_level(p, 0);
  png_set_IHDR(p, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(p, info);
  Bytes row(size_t(side) * 4);
  for (unsigned y = 0; y < side; ++y) {
    for (uint8_t &b : row) b = noise();
    png_write_row(p, row.data());
  }
  png_write_end(p, info);
  png_destroy_write_struct(&p, &info);
  return out;
}

// A comment extension of size bytes in 255-byte sub-blocks, then a 1 × 1
// image on a 2 × 2 screen of two colours.
Bytes gif(size_t size) {
  Bytes f = {'G', 'I', 'F', '8', '9', 'a'};
  putLE16(f, 2);
  putLE16(f, 2);
  f.insert(f.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  f.insert(f.end(), {0x21, 0xFE});
  while (f.size() + 300 < size) {
    f.push_back(255);
    f.insert(f.end(), 255, 'c');
  }
  f.push_back(0);
  f.insert(f.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
  return f;
}

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417-byte frames.
Bytes mp3(size_t size) {
  Bytes f;
  while (f.size() + 417 <= size) {
    f.insert(f.end(), {0xFF, 0xFB, 0x90, 0x64});
    for (int i = 0; i < 413; ++i) f.push_back(noise());
  }
  return f;
}

Bytes raw(size_t size) {
  Bytes f(size);
  for (uint8_t &b : f) b = noise();
  return f;
}

// 65535 glyphs sharing size bytes of outlines (each a run of straight edges
// and the end record), 32-bit offsets, 16-bit codes.
Bytes font(size_t size) {
  constexpr unsigned kGlyphs = 65535;
  const size_t each = std::max<size_t>(4, size / kGlyphs);
  Bytes outline = {0x10, 0x15, 0x80, 0x0C};  // bits, a move
  while (outline.size() + 4 < each) outline.insert(outline.end(), {0xF0, 0x04, 0x01, 0x00});  // lines
  outline.resize(each - 1);
  outline.push_back(0);  // end record
  Bytes f = {0, 0, 0, 0, 0x08 | 0x04, 0, 5, 'b', 'e', 'n', 'c', 'h'};
  putLE16(f, kGlyphs);
  const uint32_t table = (kGlyphs + 1) * 4;
  for (uint32_t i = 0; i <= kGlyphs; ++i) putLE32(f, table + uint32_t(i * outline.size()));
  for (unsigned i = 0; i < kGlyphs; ++i) f.insert(f.end(), outline.begin(), outline.end());
  for (unsigned i = 0; i < kGlyphs; ++i) putLE16(f, i + 1);
  return f;
}

std::string script(size_t size) {
  std::string s;
  s.reserve(size);
  for (unsigned i = 0; s.size() + 32 < size; ++i) s += "v" + std::to_string(i % 500) + " = v" + std::to_string(i % 7) + " + 1;\n";
  return s;
}

// An SWF file of size bytes: the header, then DoAction tags of 1000 bytes
// (pushes of a string and pops), ShowFrame after each, End.
Bytes swf(size_t size) {
  Bytes body = {0x00};  // an empty RECT (width 0)
  putLE16(body, 12 << 8);
  putLE16(body, 1);
  Bytes action;
  while (action.size() + 12 < 1000) {
    action.insert(action.end(), {0x96, 0x05, 0x00, 0x00, 'a', 'b', 'c', 0x00, 0x17});
  }
  action.push_back(0);
  unsigned frames = 0;
  while (body.size() + action.size() + 16 < size) {
    putLE16(body, (12 << 6) | 0x3F);
    putLE32(body, uint32_t(action.size()));
    body.insert(body.end(), action.begin(), action.end());
    putLE16(body, 1 << 6);
    ++frames;
  }
  putLE16(body, 0);
  body[3] = uint8_t(frames);
  body[4] = uint8_t(frames >> 8);
  Bytes f = {'F', 'W', 'S', 6};
  putLE32(f, uint32_t(body.size() + 8));
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// --- the readers -------------------------------------------------------------------

void readBitmap(Bytes &b) {
  SWFInput in = newSWFInput_buffer(b.data(), int(b.size()));
  SWFBitmap bitmap = newSWFBitmap_fromInput(in);
  benchmark::DoNotOptimize(writeBlock(SWFBLOCK(bitmap)));
  if (bitmap) destroySWFBitmap(bitmap);
  destroySWFInput(in);
}

void readSound(Bytes &b, int flags) {
  SWFInput in = newSWFInput_buffer(b.data(), int(b.size()));
  SWFSound sound = newSWFSound_fromInput(in, flags);
  benchmark::DoNotOptimize(writeBlock(SWFBLOCK(sound)));
  destroySWFSound(sound);
  destroySWFInput(in);
}
void readMp3Sound(Bytes &b) { readSound(b, SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ | SWF_SOUND_16BITS); }
void readRawSound(Bytes &b) { readSound(b, SWF_SOUND_NOT_COMPRESSED | SWF_SOUND_44KHZ | SWF_SOUND_16BITS); }

void readMp3Stream(Bytes &b) {
  SWFInput in = newSWFInput_buffer(b.data(), int(b.size()));
  SWFSoundStream stream = newSWFSoundStream_fromInput(in);
  SWFBlock head = SWFSoundStream_getStreamHead(stream, 30.0f, 0.0f);
  long n = writeBlock(head);
  while (SWFBlock block = SWFSoundStream_getStreamBlock(stream)) {
    n += writeBlock(block);
    destroySWFBlock(block);
  }
  benchmark::DoNotOptimize(n);
  if (head) destroySWFBlock(head);
  destroySWFSoundStream(stream);
  destroySWFInput(in);
}

void readFont(Bytes &b) {
  SWFInput in = newSWFInput_buffer(b.data(), int(b.size()));
  SWFFont f = loadSWFFontFromInput(in);
  if (f) {
    benchmark::DoNotOptimize(SWFFont_getScaledStringWidth(f, "\x01\x02\x03"));
    destroySWFFont(f);
  }
  destroySWFInput(in);
}

std::string gScript;
void readScript(Bytes &) {
  SWFAction action = compileSWFActionCode(gScript.c_str());
  benchmark::DoNotOptimize(action);
  if (action) destroySWFAction(action);
}
Bytes scriptInput(size_t size) {
  gScript = script(size);
  return Bytes();
}

// A stream buffer that drops what it is given, for the listing.
class Discard : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char *, std::streamsize n) override { return n; }
};

void readSwf(Bytes &b) {
  Discard sink;
  std::ostream out(&sink), diagnostics(&sink);
  benchmark::DoNotOptimize(dump::dumpFile(b, out, diagnostics));
}

struct Family {
  const char *name;
  Bytes (*make)(size_t);
  void (*read)(Bytes &);
};
constexpr Family kFamilies[] = {
  /* name          input        reader        */
  {"jpeg",         jpeg,        readBitmap    },
  {"dbl",          dbl,         readBitmap    },
  {"png",          png,         readBitmap    },
  {"gif",          gif,         readBitmap    },
  {"mp3_sound",    mp3,         readMp3Sound  },
  {"mp3_stream",   mp3,         readMp3Stream },
  {"raw_sound",    raw,         readRawSound  },
  {"font",         font,        readFont      },
  {"script",       scriptInput, readScript    },
  {"tulo_dump",    swf,         readSwf       },
};

void run(benchmark::State &state, const Family &family) {
  Tulo_setErrorFunction(quiet);
  Tulo_setWarnFunction(quiet);
  Bytes input = family.make(size_t(state.range(0)));
  gReports = 0;
  for (auto _ : state) family.read(input);
  // Errors and warnings per run: a reader that refuses its input early
  // would measure nothing.
  state.counters["reports"] = double(gReports) / double(state.iterations());
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

int main(int argc, char **argv) {
  for (const Family &family : kFamilies)
    benchmark::RegisterBenchmark(family.name, run, family)
        ->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Complexity();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
