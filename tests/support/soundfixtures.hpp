// soundfixtures.hpp -- sound data for the tests: MP3 files made by
// tests/support/make_sound_fixtures.sh from sox tones with lame, and MPEG
// audio frames built by hand (a real header, a payload of one byte value)
// whose lengths the tests state.
#ifndef TULO_SOUNDFIXTURES_HPP
#define TULO_SOUNDFIXTURES_HPP

#include <memory>
#include <string>

#include "testutil.hpp"

namespace tulotest {

// The path of a fixture in <build>/sound-fixtures, made on first use (under
// a lock, as test processes run side by side).  Fails the test when the
// script fails (sox or lame missing).
std::string soundFixture(const std::string &name);

// One frame: the header bytes given in hex, then length - 4 bytes of fill.
Bytes mp3Frame(const std::string &headerHex, size_t length, uint8_t fill);
// count frames of that header and length, the payload of frame i filled
// with the byte i (mod 256), so that every frame's bytes can be told apart.
Bytes mp3Frames(const std::string &headerHex, size_t length, int count);
// The MPEG-1 Layer III frame the tests use most: 128 kbit/s, 44100 Hz,
// stereo, no padding: 417 bytes, 1152 samples.
constexpr const char *kHeader44k128 = "FF FB 90 64";
constexpr size_t kFrame44k128 = 417;

// A buffer input over bytes, which must outlive it.
inline InputPtr bufferInput(Bytes &bytes) {
  return InputPtr(newSWFInput_buffer(bytes.data(), int(bytes.size())));
}

}  // namespace tulotest

#endif
