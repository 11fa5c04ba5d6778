// toolrun.hpp -- runs a command-line tool of the build tree and captures
// what it prints, for the tests of the tools.
#ifndef TULO_TOOLRUN_HPP
#define TULO_TOOLRUN_HPP

#include <sys/wait.h>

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

}  // namespace tulotest

#endif
