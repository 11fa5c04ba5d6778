/*
 * Runs the fixture script at most once per process and returns paths below its output directory;
 * the frame builders need no files, mp3Frames joining mp3Frame results under a changing fill.
 */
#include "soundfixtures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../tools/toolrun.hpp"

namespace tulotest {

std::string soundFixture(const std::string &name) {
  const std::string dir = std::string(TULO_BINARY_DIR) + "/sound-fixtures";
  static bool made = false;
  static bool failed = false;
  if (!made && !failed) {
    const std::string cmd = "bash " + shellQuote(std::string(TULO_SOURCE_DIR) + "/tests/support/make_sound_fixtures.sh") +
                            " " + shellQuote(dir);
    // The outcome is kept either way: after a failure, later calls skip the script but still fail
    // their test.
    failed = std::system(cmd.c_str()) != 0;
    made = !failed;
  }
  if (failed) ADD_FAILURE() << "make_sound_fixtures.sh failed: the sound fixtures are missing";
  return dir + "/" + name;
}

Bytes mp3Frame(const std::string &headerHex, size_t length, uint8_t fill) {
  Bytes frame = fromHex(headerHex);
  // Only bytes beyond the header get fill.
  frame.resize(length, fill);
  return frame;
}

Bytes mp3Frames(const std::string &headerHex, size_t length, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    const Bytes frame = mp3Frame(headerHex, length, uint8_t(i));
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

}  // namespace tulotest
