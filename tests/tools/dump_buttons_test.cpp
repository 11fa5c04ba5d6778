// tulo-dump on DefineButton2 tags: files built from hand-made bytes.
//
// Every file: the 8-byte prefix (version 5), the frame (0,6400,0,4800) as
// 70 00 0C 80 00 00 96 00, rate 12 (00 0C), 0 frames, then one tag with the
// short header and End.  The tag starts at 0x0014, its body at 0x0016.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "testutil.hpp"
#include "toolrun.hpp"

namespace {

using tulotest::Bytes;
using tulotest::fromHex;

constexpr int kDefineButton2 = 34;

Bytes movie(int code, const std::string &bodyHex) {
  const Bytes body = fromHex(bodyHex);
  EXPECT_LT(body.size(), 63u);
  const unsigned head = unsigned(code) << 6 | unsigned(body.size());
  Bytes file = fromHex("46 57 53 05 00 00 00 00 70 00 0C 80 00 00 96 00 00 0C 00 00");
  file.push_back(uint8_t(head));
  file.push_back(uint8_t(head >> 8));
  file.insert(file.end(), body.begin(), body.end());
  file.push_back(0);
  file.push_back(0);
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(file.size() >> (8 * i));
  return file;
}

struct DumpRun {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string &path) {
  const Bytes b = tulotest::readFile(path);
  return std::string(b.begin(), b.end());
}

// The listing after the "frames" header line.
DumpRun dumpFile(const Bytes &file) {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string dir = tulotest::scratchDir(std::string("dump_buttons_") + info->name());
  tulotest::writeFile(dir + "/case.swf", file);
  const std::string command = std::string("'") + TULO_BINARY_DIR + "/tulo-dump' '" + dir +
                              "/case.swf' >'" + dir + "/out.txt' 2>'" + dir + "/err.txt'";
  const int rc = std::system(command.c_str());
  DumpRun run;
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const std::string out = slurp(dir + "/out.txt");
  const size_t frames = out.find("frames 0\n");
  run.out = frames == std::string::npos ? out : out.substr(frames + 9);
  // The cases show character 1 without defining it; the note on that
  // (DumpIds tests it) is left out.
  std::istringstream lines(slurp(dir + "/err.txt"));
  for (std::string line; std::getline(lines, line);)
    if (line.find("which no tag before defines") == std::string::npos) run.err += line + "\n";
  return run;
}

// id 2, menu 1, action offset 17, one record: states 0F, id 1, depth 1,
// matrix 0 0 00111 0010100 0101000 (translate 20, 40), cxform with alpha
// 1 0 1001 255 0 0 0; the end byte; a condition of size 6 on press (Stop,
// End) and the last one on release with key 13 (0x1A08: Play, End).
constexpr char kRecord[] = "0F 01 00 01 00 0E 51 40 A5 FE 00 00 00 00";

std::string button(const std::string &offset, const std::string &firstSize) {
  return "02 00 01 " + offset + " " + kRecord + " 00 " + firstSize + " 04 00 07 00 00 00 08 1A 06 00";
}

TEST(DumpButtons, DefineButton2WithRecordsAndConditions) {
  const DumpRun run = dumpFile(movie(kDefineButton2, button("11 00", "06 00")));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "0x0014 tag 34 DefineButton2 length 32\n"
            "  id 2\n"
            "  menu 1\n"
            "  actionoffset 17\n"
            "  record states 0x0f (up,over,down,hit) id 1 depth 1 matrix [scale 1 1 rotate 0 0 translate 20 40] cxform add(255,0,0,0)\n"
            "  records end\n"
            "  condition size 6 conditions 0x0004 (over-up-to-over-down)\n"
            "    0x002e Stop\n"
            "    0x002f End\n"
            "  condition size 0 conditions 0x0008 (over-down-to-over-up) key 13\n"
            "    0x0034 Play\n"
            "    0x0035 End\n"
            "0x0036 tag 0 End length 0\n");
  EXPECT_EQ(run.err, "");
}

// Without actions the offset is 0; a reserved record bit is a warning.
TEST(DumpButtons, DefineButton2WithoutActions) {
  const DumpRun run = dumpFile(movie(kDefineButton2, "02 00 00 00 00 41 01 00 01 00 00 00 00"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "0x0014 tag 34 DefineButton2 length 13\n"
            "  id 2\n"
            "  menu 0\n"
            "  actionoffset 0\n"
            "  record states 0x41 (up) id 1 depth 1 matrix [scale 1 1 rotate 0 0 translate 0 0] cxform identity\n"
            "  records end\n"
            "0x0023 tag 0 End length 0\n");
  EXPECT_EQ(run.err, "tulo-dump: warning at offset 0x001b: button record flags 0x41 (up) set reserved bits\n");
}

TEST(DumpButtons, MalformedDefineButton2) {
  struct Case { const char *name; std::string body; const char *error; };
  const Case cases[] = {
      {"offset short of the records' end", button("10 00", "06 00"),
       "tulo-dump: error at offset 0x0019: DefineButton2 tag at offset 0x0014: the action offset 16 points to "
       "0x0029, but the records end at 0x002a (offset 17)\n"},
      {"condition past the end", button("11 00", "20 00"),
       "tulo-dump: error at offset 0x002a: DefineButton2 tag at offset 0x0014: condition action of size 32 runs "
       "past the end of the tag (8 bytes left after its header)\n"},
      {"condition shorter than its header", button("11 00", "03 00"),
       "tulo-dump: error at offset 0x002a: DefineButton2 tag at offset 0x0014: condition action of size 3 is "
       "shorter than its own 4-byte header\n"},
      {"records without their end", std::string("02 00 00 00 00 ") + kRecord,
       "tulo-dump: error at offset 0x0029: DefineButton2 tag at offset 0x0014: record runs past the end of the "
       "tag\n"},
      {"bytes after the records of a button without actions", "02 00 00 00 00 00 07 00",
       "tulo-dump: error at offset 0x001c: DefineButton2 tag at offset 0x0014: 2 bytes left over after the "
       "decoded fields (length 8)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const DumpRun run = dumpFile(movie(kDefineButton2, c.body));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.error);
  }
}

}  // namespace
