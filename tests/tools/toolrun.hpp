// toolrun.hpp -- runs a command-line tool of the build tree and captures
// what it prints, for the tests of the tools.
#ifndef TULO_TOOLRUN_HPP
#define TULO_TOOLRUN_HPP

#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace tulotest {

struct ToolResult {
  int status = -1;         // exit status; -1 when the tool did not exit normally
  bool signalled = false;  // ended by a signal (a crash)
  std::string output;      // standard output and standard error, interleaved
};

// The path of a tool built from tools/<name>.
inline std::string toolPath(const std::string &name) {
  return std::string(TULO_BINARY_DIR) + "/" + name;
}

// Single-quotes an argument for /bin/sh.
inline std::string shellQuote(const std::string &s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

// Runs the tool with the arguments (each quoted) in the directory dir (or the
// current one when empty).
inline ToolResult runTool(const std::string &name, const std::vector<std::string> &args,
                          const std::string &dir = "") {
  std::string cmd;
  if (!dir.empty()) cmd += "cd " + shellQuote(dir) + " && ";
  cmd += shellQuote(toolPath(name));
  for (const std::string &a : args) cmd += " " + shellQuote(a);
  cmd += " 2>&1";
  ToolResult r;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  r.signalled = WIFSIGNALED(st);
  return r;
}

// The lines of text with the leading and trailing blanks of each removed.
inline std::vector<std::string> trimmedLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t a = line.find_first_not_of(" \t\r");
    size_t b = line.find_last_not_of(" \t\r");
    lines.push_back(a == std::string::npos ? "" : line.substr(a, b - a + 1));
  }
  return lines;
}

// Whether want occurs in the lines of text as consecutive lines (compared
// after trimming).
inline bool containsLines(const std::string &text, const std::vector<std::string> &want) {
  std::vector<std::string> lines = trimmedLines(text);
  if (want.empty()) return true;
  for (size_t i = 0; i + want.size() <= lines.size(); ++i) {
    size_t k = 0;
    while (k < want.size() && lines[i + k] == want[k]) ++k;
    if (k == want.size()) return true;
  }
  return false;
}

// A zlib stream that inflates to mebibytes MiB of zero bytes, made without
// compressing them all: after a full flush the compressor starts afresh, so
// every MiB compresses to the same bytes, which are repeated.
inline std::vector<uint8_t> zlibZeros(int mebibytes) {
  const std::vector<uint8_t> zeros(size_t(1) << 20);
  std::vector<uint8_t> one(compressBound(uLong(zeros.size())) + 16);
  z_stream zs{};
  deflateInit(&zs, 9);
  zs.next_in = const_cast<Bytef *>(zeros.data());
  zs.avail_in = uInt(zeros.size());
  zs.next_out = one.data();
  zs.avail_out = uInt(one.size());
  deflate(&zs, Z_FULL_FLUSH);
  one.resize(one.size() - zs.avail_out);
  deflateEnd(&zs);
  std::vector<uint8_t> stream(one.begin(), one.begin() + 2);  // the zlib header
  uLong adler = adler32(0, nullptr, 0);
  const uLong oneAdler = adler32(adler, zeros.data(), uInt(zeros.size()));
  for (int i = 0; i < mebibytes; ++i) {
    stream.insert(stream.end(), one.begin() + 2, one.end());
    adler = adler32_combine(adler, oneAdler, z_off_t(zeros.size()));
  }
  stream.insert(stream.end(), {0x03, 0x00});                 // an empty final block
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(uint8_t(adler >> shift));
  return stream;
}

// The largest resident set, in KiB, of the children waited for so far (and
// of their own children).
inline long childrenPeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace tulotest

#endif
