// tulo-font: converts a TrueType or OpenType font into the library's font
// definition file.
//
//   tulo-font [--name NAME] [--chars RANGES] [--bold] [--italic] [--no-layout]
//             input.ttf|.otf output.font
//
// Exit status 0 on success, 1 when the input cannot be converted or the
// output cannot be written, 2 on a usage error.  Messages go to standard
// error as "tulo-font: ...".  The output appears only when everything
// succeeded: it is written to a temporary file beside it and renamed.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert.hpp"
#include "fontfile.hpp"
#include "messages.hpp"
#include "ranges.hpp"

extern "C" {
#include "libtulo.h"
}

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr size_t kMaxNameBytes = 255;

const char kUsage[] =
    "usage: tulo-font [--name NAME] [--chars RANGES] [--bold] [--italic] [--no-layout]\n"
    "                 input.ttf|.otf output.font\n"
    "  --name NAME     the font's name in the file (default: its family name)\n"
    "  --chars RANGES  the characters to keep, e.g. U+0020-007E,U+00C0-00FF\n"
    "                  (default: every character up to U+FFFF)\n"
    "  --bold, --italic  set the bold and italic flags\n"
    "  --no-layout     leave out ascent, descent, leading, advances, bounds and\n"
    "                  kerning\n"
    "  --version       print the version\n";

struct Arguments {
  tulofont::Options options;
  std::string input;
  std::string output;
};

int usageError(const std::string &message) {
  std::fprintf(stderr, "tulo-font: %s\n%s", message.c_str(), kUsage);
  return kExitUsage;
}

int failure(const std::string &message) {
  std::fprintf(stderr, "tulo-font: %s\n", message.c_str());
  return kExitFailure;
}

// Returns -1 when the arguments are good, else the exit status.
int parseArguments(int argc, char **argv, Arguments &args) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string &out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("tulo-font %s\n", Tulo_getVersion());
      return 0;
    } else if (a == "--name") {
      if (!value(args.options.name)) return usageError("--name needs a name");
      if (args.options.name.empty()) return usageError("--name needs a name");
      if (args.options.name.size() > kMaxNameBytes) return usageError("--name: a name has at most 255 bytes");
    } else if (a == "--chars") {
      std::string ranges, error;
      if (!value(ranges)) return usageError("--chars needs ranges such as U+0020-007E");
      if (!tulofont::parseRanges(ranges, args.options.ranges, error)) return usageError("--chars: " + error);
    } else if (a == "--bold") {
      args.options.bold = true;
    } else if (a == "--italic") {
      args.options.italic = true;
    } else if (a == "--no-layout") {
      args.options.layout = false;
    } else if (a.size() > 1 && a[0] == '-') {
      return usageError("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return usageError("an input font and an output file are needed");
  args.input = files[0];
  args.output = files[1];
  return -1;
}

// Loads the bytes back with the library and reads every glyph's outline as
// its users will: each code must find its glyph, each outline must pass the
// library's reader without a report.
bool loadsBack(const tulofont::Bytes &bytes, const tulofont::FontData &data, std::string &error) {
  tulofont::Bytes copy = bytes;
  SWFInput in = newSWFInput_buffer(copy.data(), static_cast<int>(copy.size()));
  SWFFont font = loadSWFFontFromInput(in);
  destroySWFInput(in);
  bool ok = font != nullptr;
  for (size_t i = 0; ok && i < data.glyphs.size(); ++i) {
    const int code = static_cast<int>(data.glyphs[i].code);
    ok = SWFFont_findGlyphCode(font, code) == static_cast<int>(i);
    free(SWFFont_getShape(font, code));
  }
  error = tulofont::takeLibraryError();
  if (font) destroySWFFont(font);
  return ok && error.empty();
}

// Writes the bytes to a temporary file in the output's directory and renames
// it over the output, so that a failure leaves no output behind.
bool writeAtomically(const std::string &path, const tulofont::Bytes &bytes, std::string &error) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file private; the output gets the usual mode.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE *f = fdopen(fd, "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = (std::fclose(f) == 0) && ok;
  else close(fd);
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  Arguments args;
  const int status = parseArguments(argc, argv, args);
  if (status >= 0) return status;

  tulofont::collectLibraryMessages();
  tulofont::FontData font;
  std::vector<std::string> notes;
  std::string error;
  if (!tulofont::convertFont(args.input, args.options, font, notes, error)) return failure(error);

  const tulofont::Bytes bytes = tulofont::fontFileBytes(font);
  if (!loadsBack(bytes, font, error))
    return failure("the converted font does not load back" + (error.empty() ? "" : ": " + error));
  if (!writeAtomically(args.output, bytes, error)) return failure(error);
  for (const std::string &note : notes) std::fprintf(stderr, "tulo-font: note: %s\n", note.c_str());
  return 0;
}
