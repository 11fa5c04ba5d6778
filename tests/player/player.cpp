// player.cpp -- the client side of the player harness: one node process per
// test binary, spoken to in JSON lines over its standard input and output.
#include "player.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

// Turns a movie and its probe points into one JSON request line for a node child process, and the
// answer line into a PlayResult for the assertions at the end to judge. play() writes the movie
// and its companions to disk, so the pipe carries paths, not file contents. One Harness, shared by
// the whole binary, owns the child, both pipe ends and the read buffer. A timeout or a broken pipe
// stops the child and the next play() starts a fresh one, but a failed start is remembered and not
// retried. OutputKeeper learns of output files before they are written and settles their fate when
// the test ends.
extern char **environ;

namespace tuloplayer {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The harness bounds each of its own waits; these bound ours on it.
constexpr int kReadyTimeoutSeconds = 90;
constexpr int kAnswerTimeoutSeconds = 150;
// Counted from the moment the child's input is closed; after that stop() kills it.
constexpr int kExitTimeoutSeconds = 15;

// ---------------------------------------------------------------------------
// The little JSON the harness answers with.

struct Json {
  // Selects which member below is meaningful. Accessors in this file skip the check and read the
  // member directly, so a value of the wrong kind yields false, 0 or an empty string.
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  // A missing key, or a lookup in something that is not an object, gives a shared null value
  // instead of inserting one. That lets play() read optional answer fields without testing for
  // them first.
  const Json &operator[](const std::string &key) const {
    static const Json none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
  }
};

// Recursive descent over a single string, with pos_ as the shared cursor. A failing method may
// leave pos_ and the output half advanced, so after a false result the Json holds only what was
// read up to that point. The parser keeps a reference to the text, which must outlive it.
class JsonParser {
 public:
  explicit JsonParser(const std::string &s) : s_(s) {}

  bool parse(Json &out) {
    // Trailing white space is accepted but other trailing text is not: "{} x" fails because pos_
    // stops at 3 of 4.
    bool good = value(out, 0);
    skipSpace();
    return good && pos_ == s_.size();
  }

 private:
  // Limits recursion so that deeply nested input fails instead of exhausting the stack. The
  // outermost value has depth 0, so 65 nested arrays still parse while an element inside the 65th
  // does not.
  static constexpr int kMaxDepth = 64;

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' ||
                                s_[pos_] == '\r'))
      ++pos_;
  }
  bool literal(const char *word) {
    size_t n = strlen(word);
    // compare() clips to the end of the text, so a cut-off word such as "tru" is simply unequal.
    if (s_.compare(pos_, n, word) != 0) return false;
    pos_ += n;
    return true;
  }
  // Encodes one code point in one to four bytes. U+20AC takes the three-byte branch: 0xE0|0x2,
  // 0x80|0x02 and 0x80|0x2C give E2 82 AC.
  static void appendUtf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  // Reads exactly four hex digits, most significant first: "00e9" gives 0xE9. The length is
  // checked up front, so the loop needs no bounds test.
  bool hex4(unsigned &v) {
    if (pos_ + 4 > s_.size()) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  // Expects pos_ on the opening quote and leaves it just past the closing one. Text is appended to
  // `out`, and running out of input before the closing quote is a failure.
  bool string(std::string &out) {
    if (pos_ >= s_.size() || s_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < s_.size()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) return false;
      char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(pos_, 2, "\\u") == 0) {
            pos_ += 2;
            unsigned low;
            if (!hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  // Dispatches on the first character after white space; anything that is not a bracket, a quote
  // or one of the three words is tried as a number. `out` must be freshly constructed, because the
  // branches set only the members they need.
  bool value(Json &out, int depth) {
    if (depth > kMaxDepth) return false;
    skipSpace();
    if (pos_ >= s_.size()) return false;
    char c = s_[pos_];
    if (c == '{') {
      out.kind = Json::Object;
      ++pos_;
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
      for (;;) {
        skipSpace();
        std::string key;
        if (!string(key)) return false;
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_++] != ':') return false;
        // Parses straight into the map entry. A repeated key therefore lands in the same Json, and
        // array items of both occurrences would pile up there.
        if (!value(out.fields[key], depth + 1)) return false;
        skipSpace();
        if (pos_ >= s_.size()) return false;
        // After a comma the loop demands another key, so a trailing comma before the closing brace
        // is rejected.
        if (s_[pos_] == ',') { ++pos_; continue; }
        if (s_[pos_] == '}') return ++pos_, true;
        return false;
      }
    }
    if (c == '[') {
      out.kind = Json::Array;
      ++pos_;
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
      for (;;) {
        // The element is created before it is parsed, so the recursion writes in place without
        // copying a subtree.
        out.items.emplace_back();
        if (!value(out.items.back(), depth + 1)) return false;
        skipSpace();
        if (pos_ >= s_.size()) return false;
        if (s_[pos_] == ',') { ++pos_; continue; }
        if (s_[pos_] == ']') return ++pos_, true;
        return false;
      }
    }
    if (c == '"') {
      out.kind = Json::String;
      return string(out.text);
    }
    if (literal("true")) { out.kind = Json::Bool; out.boolean = true; return true; }
    if (literal("false")) { out.kind = Json::Bool; return true; }
    if (literal("null")) { out.kind = Json::Null; return true; }
    // strtod needs a terminated string, which c_str() provides, and reports through `end` how far
    // it read. No progress means the text was no value at all, for example a stray comma.
    const char *start = s_.c_str() + pos_;
    char *end = nullptr;
    out.number = strtod(start, &end);
    if (end == start) return false;
    out.kind = Json::Number;
    pos_ += size_t(end - start);
    return true;
  }

  const std::string &s_;
  size_t pos_ = 0;
};

std::string jsonQuote(const std::string &s) {
  std::string out = "\"";
  // The unsigned type keeps UTF-8 bytes from 0x80 up out of the control character branch, where a
  // negative char would land; they pass through unchanged.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Items that are not strings become empty entries, so the length still matches the answer's list;
// a missing field gives an empty list.
std::vector<std::string> stringList(const Json &j) {
  std::vector<std::string> out;
  for (const Json &item : j.items) out.push_back(item.text);
  return out;
}

// ---------------------------------------------------------------------------
// Files of the current test.

std::string outputDir() { return std::string(TULO_BINARY_DIR) + "/player-output"; }

// The name becomes part of a file name, so the slashes in parameterised test names must go:
// "A/B.c/0" turns into "A_B.c_0".
std::string currentTestName() {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
  for (char &c : name)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return name;
}

// Removes the files of a test that passed, keeps those of one that failed.
class OutputKeeper : public ::testing::EmptyTestEventListener {
 public:
  void add(const std::string &path) { files_.push_back(path); }
  void OnTestEnd(const ::testing::TestInfo &info) override {
    // Judged at the end of the test, when failures raised after play() returned are known too.
    const bool failed = info.result() && info.result()->Failed();
    const bool keepAll = getenv("TULO_PLAYER_KEEP") != nullptr;
    for (const std::string &f : files_) {
      if (failed) {
        fprintf(stderr, "player: kept %s\n", f.c_str());
      } else if (keepAll) {
      } else {
        // The error code overload does not throw when a listed file was never created, as with the
        // screenshot of a movie that did not run.
        std::error_code ec;
        fs::remove(f, ec);
      }
    }
    // Without this the next test would decide over this test's files as well.
    files_.clear();
  }

 private:
  std::vector<std::string> files_;
};

OutputKeeper *gKeeper = nullptr;  // owned by gtest's listener list

// Registers the listener on first use, so binaries that link this code need no special main().
void keepOnFailure(const std::string &path) {
  if (!gKeeper) {
    gKeeper = new OutputKeeper;
    ::testing::UnitTest::GetInstance()->listeners().Append(gKeeper);
  }
  gKeeper->add(path);
}

bool writeBytes(const std::string &path, const tulotest::Bytes &bytes) {
  // A path that cannot be opened leaves the stream in a failed state; the write then does nothing
  // and the result is false.
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  return bool(f);
}

std::string findOnPath(const std::string &name) {
  const char *path = getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty PATH entry traditionally means the current directory; it is left out of the search.
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// ---------------------------------------------------------------------------
// The harness process.

class Harness {
 public:
  ~Harness() { stop(); }

  // Starts the harness if it is not running; returns "" or what is missing.
  std::string ensureStarted() {
    // stop() resets pid_, so a harness that was given up on counts as not running here. A failed
    // start keeps its message in startProblem_, and later plays get it at once instead of waiting
    // out the ready timeout again.
    if (pid_ > 0) return "";
    if (!startProblem_.empty()) return startProblem_;
    startProblem_ = start();
    return startProblem_;
  }

  // Sends one request line and reads the answer line; "" on failure with
  // the reason in `problem`.
  std::string ask(const std::string &request, std::string &problem) {
    std::string line = request + "\n";
    // write() may accept part of a long request, so the loop goes on from `sent` until the whole
    // line is in the pipe.
    size_t sent = 0;
    while (sent < line.size()) {
      ssize_t n = write(toChild_, line.data() + sent, line.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        problem = "the harness is not reading its requests any more" + logHint();
        stop();
        return "";
      }
      sent += size_t(n);
    }
    std::string answer;
    if (!readLine(answer, kAnswerTimeoutSeconds, problem)) {
      // A late answer would otherwise be read as the reply to the next request, so the process is
      // dropped together with its pipes.
      stop();
      startProblem_.clear();  // the next movie may start a fresh harness
      return "";
    }
    return answer;
  }

 private:
  std::string logHint() const { return " (harness log: " + logPath_ + ")"; }

  std::string start() {
    const std::string dir = TULO_PLAYER_DIR;
    // The prerequisites are checked before anything is spawned, so a missing one is named directly
    // instead of surfacing as a timeout or a line in the log.
    const std::string node = findOnPath("node");
    if (node.empty()) return "node is not on PATH: install Node.js (scripts/setup.sh does)";
    for (const char *module : {"playwright-core/package.json", "@ruffle-rs/ruffle/ruffle.js"}) {
      std::string p = dir + "/node_modules/" + module;
      if (access(p.c_str(), R_OK) != 0)
        return "node module missing: " + p + " (run npm install in " + dir +
               "; scripts/setup.sh does)";
    }
    // A TULO_CHROMIUM setting, whatever its value, skips the PATH search.
    if (getenv("TULO_CHROMIUM") == nullptr && findOnPath("chromium").empty() &&
        findOnPath("chromium-browser").empty())
      return "chromium is not on PATH: install the Debian package chromium (scripts/setup.sh does)";

    std::error_code ec;
    fs::create_directories(outputDir(), ec);
    logPath_ = outputDir() + "/harness.log";

    // A harness that dies must not take the test binary with it.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec matters for shutdown: if the child inherited the write end of its own input,
    // closing toChild_ would never give it an end of file. The copies made by dup2 below stay open
    // across the exec.
    if (pipe2(in, O_CLOEXEC) != 0) return std::string("pipe: ") + strerror(errno);
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return std::string("pipe: ") + strerror(errno);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // Truncated at each start, so the log covers the latest harness process only.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string script = dir + "/harness.mjs";
    char *argv[] = {const_cast<char *>(node.c_str()), const_cast<char *>(script.c_str()), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, node.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends. Holding out[1] would hide the child's death from
    // read(), which would then never report end of file.
    close(in[0]);
    close(out[1]);
    // posix_spawn returns the error number itself, which is why strerror gets rc here and errno
    // for the pipes.
    if (rc != 0) {
      close(in[1]);
      close(out[0]);
      return "cannot start " + node + ": " + strerror(rc);
    }
    // Stored before the wait for the ready line, so that stop() can clean up a child that never
    // reports.
    pid_ = pid;
    toChild_ = in[1];
    fromChild_ = out[0];
    buffer_.clear();

    std::string line, problem;
    if (!readLine(line, kReadyTimeoutSeconds, problem)) {
      stop();
      return "the harness did not start: " + problem;
    }
    // The first line must be an object whose "ready" is true. Otherwise its "problem" text is
    // passed on, or the raw line when there is none.
    Json ready;
    if (!JsonParser(line).parse(ready) || !ready["ready"].boolean) {
      std::string why = ready["problem"].text.empty() ? line : ready["problem"].text;
      stop();
      return "the harness did not start: " + why + logHint();
    }
    return "";
  }

  // Returns one line without its newline. Bytes after it stay in buffer_ for the next call, and
  // the deadline spans the whole wait, so a slow trickle of output cannot extend it.
  bool readLine(std::string &line, int timeoutSeconds, std::string &problem) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        problem = "no answer from the harness within " + std::to_string(timeoutSeconds) + " s" +
                  logHint();
        return false;
      }
      pollfd p{fromChild_, POLLIN, 0};
      int r = poll(&p, 1, int(left.count()));
      if (r < 0 && errno == EINTR) continue;
      // Nothing to read yet: go round again and let the deadline check above decide.
      if (r <= 0) continue;
      char chunk[65536];
      ssize_t n = read(fromChild_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // End of file or a read error. An unfinished line in buffer_ is not an answer and is not
      // returned.
      if (n <= 0) {
        problem = "the harness ended without answering" + logHint();
        return false;
      }
      buffer_.append(chunk, size_t(n));
    }
  }

  // Closes the harness's input so that it closes the browser and exits; ends
  // it by its process id when it does not within the time allowed.
  void stop() {
    // Can be called repeatedly, as after a failed ask() and again from the destructor: each handle
    // is reset to -1 once released, and -1 is skipped.
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
    if (pid_ > 0) {
      const auto deadline = Clock::now() + std::chrono::seconds(kExitTimeoutSeconds);
      int status = 0;
      bool gone = false;
      while (!gone && Clock::now() < deadline) {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        // An error other than an interruption means there is no child left to wait for, so it
        // counts as gone.
        if (r == pid_ || (r < 0 && errno != EINTR)) gone = true;
        else usleep(20000);
      }
      if (!gone) {
        kill(pid_, SIGKILL);
        // Reaps the killed child, which would otherwise remain as a zombie until the test binary
        // exits.
        waitpid(pid_, &status, 0);
      }
    }
    pid_ = -1;
    if (fromChild_ >= 0) close(fromChild_);
    fromChild_ = -1;
  }

  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffer_;
  std::string startProblem_;
  std::string logPath_;
};

Harness &harness() {
  static Harness h;  // closed by its destructor when the binary exits
  return h;
}

// Keeps file names apart when one test plays several movies; it is not reset between tests.
int gMovieCounter = 0;

}  // namespace

Step moveMouse(double x, double y) { return Step{Step::Move, {x, y}, "", 0, {}}; }
Step pressMouse() { return Step{Step::Down, {}, "", 0, {}}; }
Step releaseMouse() { return Step{Step::Up, {}, "", 0, {}}; }
Step pressKey(const std::string &key) { return Step{Step::Key, {}, key, 0, {}}; }
Step runFrames(int n) { return Step{Step::Frames, {}, "", n, {}}; }
Step probe(const std::vector<Point> &points) { return Step{Step::Probe, {}, "", 0, points}; }

namespace {

// Coordinates are sent with three decimals: {160, 95.5} becomes [[160.000,95.500]]. No points give
// [].
std::string pointList(const std::vector<Point> &points) {
  std::string s = "[";
  for (size_t i = 0; i < points.size(); ++i) {
    char buf[64];
    snprintf(buf, sizeof buf, "%s[%.3f,%.3f]", i ? "," : "", points[i].x, points[i].y);
    s += buf;
  }
  return s + "]";
}

std::string stepJson(const Step &step) {
  switch (step.kind) {
    case Step::Move: {
      // A move takes a bare pair, so the outer brackets of the one-point list are cut off.
      const std::string list = pointList({step.at});  // "[[x,y]]"
      return "{\"move\":" + list.substr(1, list.size() - 2) + "}";
    }
    case Step::Down: return "{\"down\":true}";
    case Step::Up: return "{\"up\":true}";
    case Step::Key: return "{\"key\":" + jsonQuote(step.key) + "}";
    case Step::Frames: return "{\"frames\":" + std::to_string(step.frames) + "}";
    case Step::Probe: return "{\"probe\":" + pointList(step.probes) + "}";
  }
  return "{}";
}

}  // namespace

PlayResult play(const tulotest::Bytes &swf, int frames, const std::vector<Point> &probes,
                const std::vector<Companion> &companions, bool realTime, const std::vector<Step> &steps) {
  PlayResult result;
  // Collected before anything can fail and in the order the pixels come back: two points in a
  // probe step plus one final probe give indices 0 and 1 for the step and 2 for the final one.
  for (const Step &step : steps)
    if (step.kind == Step::Probe) result.probes.insert(result.probes.end(), step.probes.begin(), step.probes.end());
  result.probes.insert(result.probes.end(), probes.begin(), probes.end());
  std::string problem = harness().ensureStarted();
  if (!problem.empty()) {
    result.problem = problem;
    return result;
  }
  const std::string stem = outputDir() + "/" + currentTestName() + "-" + std::to_string(++gMovieCounter);
  result.movieFile = stem + ".swf";
  result.screenshot = stem + ".png";
  // Registered before writing, so a partly written file is cleaned up as well.
  keepOnFailure(result.movieFile);
  keepOnFailure(result.screenshot);
  if (!writeBytes(result.movieFile, swf)) {
    result.problem = "cannot write " + result.movieFile;
    return result;
  }
  std::string companionList;
  for (const Companion &c : companions) {
    // The harness checks the name it serves the file under; the copy here
    // only needs a safe one.
    std::string local = c.name;
    // Replacing slashes keeps the copy inside the output directory. The request still carries the
    // original name, since that is what the movie asks for.
    for (char &ch : local)
      if (!isalnum(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' && ch != '_') ch = '_';
    const std::string file = stem + "-" + local;
    keepOnFailure(file);
    if (!writeBytes(file, c.swf)) {
      result.problem = "cannot write " + file;
      return result;
    }
    companionList += std::string(companionList.empty() ? "" : ",") + "{\"name\":" + jsonQuote(c.name) +
                     ",\"swf\":" + jsonQuote(file) + "}";
  }

  std::string request = "{\"swf\":" + jsonQuote(result.movieFile) +
                        ",\"screenshot\":" + jsonQuote(result.screenshot) +
                        ",\"companions\":[" + companionList + "]" +
                        ",\"frames\":" + std::to_string(frames) + (realTime ? ",\"realTime\":true" : "") +
                        ",\"probes\":" + pointList(probes);
  // Points of probe steps travel inside the steps; "probes" above holds just the final ones.
  if (!steps.empty()) {
    request += ",\"steps\":[";
    for (size_t i = 0; i < steps.size(); ++i) request += (i ? "," : "") + stepJson(steps[i]);
    request += "]";
  }
  request += "}";

  std::string line = harness().ask(request, result.problem);
  // ask() has already put its reason into result.problem.
  if (line.empty()) return result;
  Json answer;
  if (!JsonParser(line).parse(answer)) {
    result.problem = "unreadable answer from the harness: " + line.substr(0, 200);
    return result;
  }
  result.ok = answer["ok"].boolean;
  result.problem = answer["problem"].text;
  result.traces = stringList(answer["traces"]);
  result.errors = stringList(answer["errors"]);
  result.warnings = stringList(answer["warnings"]);
  result.width = answer["width"].number;
  result.height = answer["height"].number;
  result.framesRun = int(answer["framesRun"].number);
  // Runs over the requested probes, not the answer, so pixels gets one entry per probe. An entry
  // that is missing or does not have four channels stays at -1, the mark for outside the stage.
  for (size_t i = 0; i < result.probes.size(); ++i) {
    Rgba c{-1, -1, -1, -1};
    const Json &items = answer["pixels"];
    if (i < items.items.size() && items.items[i].items.size() == 4) {
      const auto &v = items.items[i].items;
      c = Rgba{int(v[0].number), int(v[1].number), int(v[2].number), int(v[3].number)};
    }
    result.pixels.push_back(c);
  }
  // Pixels are matched to probes by position alone, so a differing count makes the result unusable
  // even if the movie played.
  if (result.ok && answer["pixels"].items.size() != result.probes.size()) {
    result.ok = false;
    result.problem = "the harness answered with too few pixels";
  }
  return result;
}

::testing::AssertionResult playedCleanly(const PlayResult &result) {
  if (!result.ok) {
    return ::testing::AssertionFailure()
           << "the movie was not played: " << (result.problem.empty() ? "no reason given" : result.problem);
  }
  // A movie can run to its end and still log errors, so these fail separately from `ok`, one per
  // line of the message.
  if (!result.errors.empty()) {
    auto failure = ::testing::AssertionFailure();
    failure << "the player reported errors (screenshot " << result.screenshot << "):";
    for (const std::string &e : result.errors) failure << "\n  " << e;
    return failure;
  }
  return ::testing::AssertionSuccess();
}

std::string describe(Rgba c) {
  // Negative alpha marks a probe without a colour. Otherwise two hex digits per channel: {0, 160,
  // 0, 255} prints as #00A000FF.
  if (c.a < 0) return "(outside the stage)";
  char buf[16];
  snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r & 0xFF, c.g & 0xFF, c.b & 0xFF, c.a & 0xFF);
  return buf;
}

::testing::AssertionResult colourNear(const PlayResult &result, size_t index, Rgba expected,
                                      int tolerance) {
  // pixels stays empty when play() gave up early, so this reports the cause instead of indexing
  // past the end. Since pixels never outgrows probes, the check covers both lookups below.
  if (index >= result.pixels.size()) {
    return ::testing::AssertionFailure() << "no probe " << index << " (movie played: "
                                         << (result.ok ? "yes" : result.problem) << ")";
  }
  const Rgba got = result.pixels[index];
  const Point at = result.probes[index];
  // The alpha test comes first because {-1, -1, -1, -1} would otherwise match transparent black at
  // a tolerance of 1 or more.
  const bool near = got.a >= 0 && std::abs(got.r - expected.r) <= tolerance &&
                    std::abs(got.g - expected.g) <= tolerance &&
                    std::abs(got.b - expected.b) <= tolerance &&
                    std::abs(got.a - expected.a) <= tolerance;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel at (" << at.x << ", " << at.y << ") is " << describe(got) << ", expected "
         << describe(expected) << " within " << tolerance << " per channel (screenshot "
         << result.screenshot << ")";
}

}  // namespace tuloplayer
