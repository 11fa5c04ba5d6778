// sound_bench: a 60-minute MP3 streamed at 30 frames per second, beside a
// plain read of the same file.  The stream is cut into one SoundStreamBlock
// per frame; each block keeps only where its frames are and copies them
// from the file when it is written, so the memory the stream takes must not
// grow with the file beyond the block records themselves.
//
// The MP3 is made on the first run (sox makes a minute of tone, lame encodes
// it at 128 kbit/s, 44.1 kHz stereo, and the minute is repeated sixty
// times) and kept in the system's temporary directory.
//
// Counters: bytes per second of MP3 data, and peak_growth_KiB, how far the
// resident memory rose above what it was when the benchmark began (Linux's
// peak counter is reset first).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace {

constexpr int kMinutes = 60;
constexpr float kRate = 30;

std::string makeMP3() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tulo-sound-bench";
  const fs::path hour = dir / "tone-60min-128k.mp3";
  if (fs::exists(hour)) return hour.string();
  fs::create_directories(dir);
  const fs::path wav = dir / "minute.wav", minute = dir / "minute.mp3";
  const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav.string() + "' synth 60 sine 440 gain -6 && " +
                           "lame --quiet -t --cbr -b 128 '" + wav.string() + "' '" + minute.string() + "'";
  if (std::system(make.c_str()) != 0) return "";
  std::ifstream in(minute, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path partial = dir / "partial.mp3";
  {
    std::ofstream out(partial, std::ios::binary);
    for (int i = 0; i < kMinutes; ++i) out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  fs::rename(partial, hour);
  fs::remove(wav);
  fs::remove(minute);
  return hour.string();
}

const std::string &mp3() {
  static const std::string path = makeMP3();
  return path;
}

long statusKiB(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

// Resets the peak resident size (Linux) and returns the resident size now.
long startMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKiB("VmRSS");
}

void reportMemory(benchmark::State &state, long startKiB) {
  state.counters["peak_growth_KiB"] = double(statusKiB("VmHWM") - startKiB);
}

long fileSize(const std::string &path) {
  std::error_code ec;
  return long(std::filesystem::file_size(path, ec));
}

long gCounted = 0;
void countByte(int, void *) { ++gCounted; }
int gWarnings = 0;
void countWarning(const char *, ...) { ++gWarnings; }

void BM_PlainRead(benchmark::State &state) {
  if (mp3().empty()) return state.SkipWithError("could not make the MP3 (sox, lame)");
  const long start = startMemory();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    FILE *f = fopen(mp3().c_str(), "rb");
    long total = 0;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0) total += long(n);
    fclose(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(mp3()));
  reportMemory(state, start);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// The whole hour, 108,000 frames: the head, then per frame the block made,
// completed and written out, as closing a frame and writing it do.
void BM_StreamBlocksAt30fps(benchmark::State &state) {
  if (mp3().empty()) return state.SkipWithError("could not make the MP3 (sox, lame)");
  const long start = startMemory();
  int frames = 0;
  for (auto _ : state) {
    FILE *f = fopen(mp3().c_str(), "rb");
    SWFSoundStream stream = newSWFSoundStream(f);
    SWFBlock head = SWFSoundStream_getStreamHead(stream, kRate, 0);
    gCounted = 0;
    frames = 0;
    writeSWFBlockToMethod(head, countByte, nullptr);
    while (SWFBlock block = SWFSoundStream_getStreamBlock(stream)) {
      writeSWFBlockToMethod(block, countByte, nullptr);
      destroySWFBlock(block);
      ++frames;
    }
    destroySWFBlock(head);
    destroySWFSoundStream(stream);
    fclose(f);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * fileSize(mp3()));
  state.counters["frames"] = frames;
  state.counters["bytes_written"] = double(gCounted);
  reportMemory(state, start);
}
BENCHMARK(BM_StreamBlocksAt30fps)->Unit(benchmark::kMillisecond);

// A 30 fps movie with the stream written to a sink: a movie holds at most
// 65535 frames, 36 minutes at this rate, where the stream is cut (with a
// warning).  The movie builds the whole file in memory before it sends it,
// so its peak is the file's size and the block records.
void BM_StreamIntoMovieAt30fps(benchmark::State &state) {
  if (mp3().empty()) return state.SkipWithError("could not make the MP3 (sox, lame)");
  const long start = startMemory();
  SWFMsgFunc oldWarn = SWF_warn;
  Tulo_setWarnFunction(countWarning);
  long written = 0;
  for (auto _ : state) {
    FILE *f = fopen(mp3().c_str(), "rb");
    SWFSoundStream stream = newSWFSoundStream(f);
    SWFMovie movie = newSWFMovie();
    SWFMovie_setRate(movie, kRate);
    SWFMovie_setSoundStream(movie, stream);
    written = SWFMovie_output(movie, countByte, nullptr, -1);
    destroySWFMovie(movie);
    destroySWFSoundStream(stream);
    fclose(f);
  }
  Tulo_setWarnFunction(oldWarn);
  state.SetBytesProcessed(int64_t(state.iterations()) * written);
  state.counters["file_bytes"] = double(written);
  reportMemory(state, start);
}
BENCHMARK(BM_StreamIntoMovieAt30fps)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
