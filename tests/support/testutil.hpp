// testutil.hpp -- helpers shared by the unit and player tests.
#ifndef TULO_TESTUTIL_HPP
#define TULO_TESTUTIL_HPP

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include "libtulo.h"
}

namespace tulotest {

using Bytes = std::vector<uint8_t>;

// "A5 FE 00": upper-case hex, one space between bytes.
std::string hex(const Bytes &bytes);
std::string hex(const uint8_t *data, size_t n);
// Parses "A5 FE 00" (spaces optional) back into bytes.
Bytes fromHex(const std::string &text);
// "0 01101 01000": bits, most significant first; anything but 0 and 1
// ignored; padded with zeros to a whole byte.
Bytes bits(const std::string &text);
// The parts one after the other.
Bytes concat(std::initializer_list<Bytes> parts);

// Every byte an output buffer (its whole chain) sends to a sink.
Bytes outputBytes(SWFOutput out);
std::string outputHex(SWFOutput out);
// The whole tag (header and body) a block writes.
Bytes blockBytes(SWFBlock block);
std::string blockHex(SWFBlock block);
// The file a movie writes through SWFMovie_output at the given level.
Bytes movieBytes(SWFMovie movie, int level = -1);
// Inflates the body of a compressed SWF file ("CWS"); returns the 8-byte
// prefix followed by the inflated body (with 'F' as first letter).
Bytes uncompressSWF(const Bytes &file);

Bytes readFile(const std::string &path);
void writeFile(const std::string &path, const Bytes &bytes);
// A fresh empty directory below the build tree for one test's files.
std::string scratchDir(const std::string &name);

// Installs error and warning handlers that record the formatted messages
// and return; restores the previous handlers when it goes out of scope.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture &) = delete;
  MessageCapture &operator=(const MessageCapture &) = delete;

  const std::vector<std::string> &errors() const;
  const std::vector<std::string> &warnings() const;
  void clear();

 private:
  SWFMsgFunc oldError_;
  SWFMsgFunc oldWarn_;
};

// Resets the process-wide settings and id counter before a test.
void resetLibrary();

// A fixture whose tests start from the library's defaults and leave them
// behind (Tulo_init).
class FreshLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLibrary(); }
  void TearDown() override { Tulo_init(); }
};

// unique_ptr deleters for handles the tests create.
struct MovieDeleter { void operator()(SWFMovie m) const { destroySWFMovie(m); } };
using MoviePtr = std::unique_ptr<std::remove_pointer_t<SWFMovie>, MovieDeleter>;
struct OutputDeleter { void operator()(SWFOutput o) const { destroySWFOutput(o); } };
using OutputPtr = std::unique_ptr<std::remove_pointer_t<SWFOutput>, OutputDeleter>;
struct BlockDeleter { void operator()(SWFBlock b) const { destroySWFBlock(b); } };
using BlockPtr = std::unique_ptr<std::remove_pointer_t<SWFBlock>, BlockDeleter>;
struct InputDeleter { void operator()(SWFInput i) const { destroySWFInput(i); } };
using InputPtr = std::unique_ptr<std::remove_pointer_t<SWFInput>, InputDeleter>;
struct StreamDeleter { void operator()(SWFSoundStream s) const { destroySWFSoundStream(s); } };
using StreamPtr = std::unique_ptr<std::remove_pointer_t<SWFSoundStream>, StreamDeleter>;
struct TextFree { void operator()(SWFText t) const { destroySWFText(t); } };
using TextPtr = std::unique_ptr<std::remove_pointer_t<SWFText>, TextFree>;
struct FieldFree { void operator()(SWFTextField f) const { destroySWFTextField(f); } };
using FieldPtr = std::unique_ptr<std::remove_pointer_t<SWFTextField>, FieldFree>;
struct BrowserFontFree { void operator()(SWFBrowserFont f) const { destroySWFBrowserFont(f); } };
using BrowserFontPtr = std::unique_ptr<std::remove_pointer_t<SWFBrowserFont>, BrowserFontFree>;
struct ClipFree { void operator()(SWFMovieClip c) const { destroySWFMovieClip(c); } };
using ClipPtr = std::unique_ptr<std::remove_pointer_t<SWFMovieClip>, ClipFree>;

}  // namespace tulotest

#endif
