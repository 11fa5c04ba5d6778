// dumprun.hpp -- the hand-made SWF files of the tulo-dump tests and the runs
// of tulo-dump on them.
//
// A file: the 8-byte prefix ("FWS", the version, the file length), the frame
// (0,6400,0,4800) as 70 00 0C 80 00 00 96 00, rate 12 (00 0C), the frame
// count, then the tags.  The first tag starts at offset 0x0014.
#ifndef TULO_DUMPRUN_HPP
#define TULO_DUMPRUN_HPP

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testutil.hpp"
#include "toolrun.hpp"

namespace tulotest {

// A tag with the long header whatever its length: code << 6 | 63, then the
// 32-bit length.
inline Bytes longTag(int code, const Bytes &body) {
  const unsigned head = unsigned(code) << 6 | 63u;
  const size_t n = body.size();
  return concat({Bytes{uint8_t(head), uint8_t(head >> 8), uint8_t(n), uint8_t(n >> 8),
                       uint8_t(n >> 16), uint8_t(n >> 24)},
                 body});
}

// A tag with the 2-byte header (code << 6 | length) when the body is shorter
// than 63 bytes, else with the long one.
inline Bytes tag(int code, const Bytes &body) {
  if (body.size() >= 63) return longTag(code, body);
  const unsigned head = unsigned(code) << 6 | unsigned(body.size());
  return concat({Bytes{uint8_t(head), uint8_t(head >> 8)}, body});
}

// The same with the body given in hex.
inline Bytes tag(int code, const std::string &bodyHex) { return tag(code, fromHex(bodyHex)); }

// An uncompressed file around the tags as they are (no End added).
inline Bytes swfFile(int version, int frames, const Bytes &tags) {
  Bytes file = concat({fromHex("46 57 53"), Bytes{uint8_t(version)}, fromHex("00 00 00 00"),
                       fromHex("70 00 0C 80 00 00 96 00 00 0C"),
                       Bytes{uint8_t(frames & 0xFF), uint8_t(frames >> 8)}, tags});
  for (int i = 0; i < 4; ++i) file[4 + size_t(i)] = uint8_t(file.size() >> (8 * i));
  return file;
}

// A file of no frames: the tags, then End.
inline Bytes movie(const Bytes &tags, int version = 6) {
  return swfFile(version, 0, concat({tags, fromHex("00 00")}));
}

// A fresh scratch directory for the running test.
inline std::string dumpScratchDir() {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  return scratchDir(std::string("dump_") + info->test_suite_name() + "_" + info->name());
}

// Writes the file as <name>.swf into a fresh scratch directory of the
// running test; returns its path.
inline std::string writeScratchFile(const Bytes &file, const std::string &name = "case") {
  const std::string path = dumpScratchDir() + "/" + name + ".swf";
  writeFile(path, file);
  return path;
}

struct DumpRun {
  int status = -1;  // -1 when tulo-dump did not exit normally
  std::string out, err;
};

inline std::string readText(const std::string &path) {
  const Bytes b = readFile(path);
  return std::string(b.begin(), b.end());
}

// Runs tulo-dump with the arguments; its standard output and standard
// error go to files in dir and come back apart.
inline DumpRun runDumpIn(const std::string &dir, const std::vector<std::string> &args) {
  const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
  std::string command = shellQuote(toolPath("tulo-dump"));
  for (const std::string &a : args) command += " " + shellQuote(a);
  command += " >" + shellQuote(outPath) + " 2>" + shellQuote(errPath);
  DumpRun run;
  const int rc = std::system(command.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  run.out = readText(outPath);
  run.err = readText(errPath);
  return run;
}

// Writes the file as <name>.swf into a fresh scratch directory of the
// running test and runs tulo-dump on it.
inline DumpRun runDump(const Bytes &file, const std::string &name = "case") {
  const std::string path = writeScratchFile(file, name);
  return runDumpIn(path.substr(0, path.rfind('/')), {path});
}

// The lines of a listing after the header (everything after "frames N");
// nothing when there is no header.
inline std::string tagLines(const std::string &listing) {
  std::string out;
  bool inTags = false;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (inTags) out += line + "\n";
    else if (line.rfind("frames ", 0) == 0) inTags = true;
  }
  return out;
}

// runDump with the listing cut to the lines after the header.
inline DumpRun dumpFile(const Bytes &file) {
  DumpRun run = runDump(file);
  run.out = tagLines(run.out);
  return run;
}

// The messages without the notes on ids that no tag before defines, which
// the single tags of many cases refer to (DumpIds tests them).
inline std::string withoutUndefinedIds(const std::string &err) {
  std::istringstream lines(err);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.find(", which no tag before defines") == std::string::npos) kept += line + "\n";
  return kept;
}

}  // namespace tulotest

#endif
