#include "swfcheck.hpp"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../tools/toolrun.hpp"
#include "shapes.hpp"

namespace tulotest {

namespace {

constexpr int kPlaceObject = 4;
constexpr int kPlaceObject2 = 26;
constexpr int kDefineSprite = 39;
constexpr int kExportAssets = 56;
constexpr int kImportAssets = 57;
constexpr int kDefineButton2 = 34;
constexpr int kDefineButtonSound = 17;
constexpr int kHasCharacter = 0x02;  // PlaceObject2 flag

// Tags whose body starts with the id of the character they define.
const std::set<int> kDefiningTags = {2, 6, 7, 10, 11, 14, 20, 21, 22, 32, 33, 34, 35, 36, 37, 39, 46, 48};

int u16(const Bytes &b, size_t at) { return at + 1 < b.size() ? b[at] | (b[at + 1] << 8) : -1; }

// Bit fields, most significant bit first; past the end they read 0.
struct Bits {
  const Bytes &b;
  size_t bit;
  unsigned take(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i, ++bit)
      v = v << 1 | ((bit / 8 < b.size()) ? (b[bit / 8] >> (7 - bit % 8)) & 1 : 0);
    return v;
  }
  size_t byteAfter() const { return (bit + 7) / 8; }
};

// The position after a MATRIX record starting at byte at.
size_t skipMatrix(const Bytes &b, size_t at) {
  Bits r{b, at * 8};
  for (int part = 0; part < 2; ++part)
    if (r.take(1)) r.take(2 * int(r.take(5)));
  r.take(2 * int(r.take(5)));
  return r.byteAfter();
}

// The position after a CXFORMWITHALPHA record starting at byte at.
size_t skipCXformWithAlpha(const Bytes &b, size_t at) {
  Bits r{b, at * 8};
  const unsigned add = r.take(1), mult = r.take(1), n = r.take(4);
  r.take(4 * int(n) * int(add + mult));
  return r.byteAfter();
}

// The characters a DefineButton2 shows, from its records.
std::vector<int> buttonCharacters(const Bytes &body) {
  std::vector<int> ids;
  size_t at = 5;  // id, menu, action offset
  while (at < body.size() && body[at] != 0) {
    ids.push_back(u16(body, at + 1));
    at = skipCXformWithAlpha(body, skipMatrix(body, at + 5));
  }
  return ids;
}

// The button and the sounds a DefineButtonSound names.
std::vector<int> buttonSoundReferences(const Bytes &body) {
  std::vector<int> ids{u16(body, 0)};
  size_t at = 2;
  for (int slot = 0; slot < 4 && at + 1 < body.size(); ++slot) {
    const int sound = u16(body, at);
    at += 2;
    if (sound == 0) continue;
    ids.push_back(sound);
    const uint8_t flags = at < body.size() ? body[at] : 0;
    at += 1 + (flags & 0x01 ? 4 : 0) + (flags & 0x02 ? 4 : 0) + (flags & 0x04 ? 2 : 0);
    if ((flags & 0x08) && at < body.size()) at += 1 + 8 * size_t(body[at]);
  }
  return ids;
}

// The ids an ExportAssets or ImportAssets tag lists (tulo-dump has checked
// its layout): count, then per asset UI16 id and a name; ImportAssets puts
// its URL first.
std::vector<int> assetIds(const Tag &tag) {
  size_t at = 0;
  if (tag.code == kImportAssets)
    while (at < tag.body.size() && tag.body[at++] != 0) {}
  std::vector<int> ids;
  const int count = u16(tag.body, at);
  at += 2;
  for (int i = 0; i < count && at + 1 < tag.body.size(); ++i) {
    ids.push_back(u16(tag.body, at));
    at += 2;
    while (at < tag.body.size() && tag.body[at++] != 0) {}
  }
  return ids;
}

// Follows the ids of one tag list; the tags of a sprite see the ids defined
// before the sprite.
std::string checkIds(const std::vector<Tag> &tags, std::set<int> &defined, bool inSprite) {
  for (const Tag &tag : tags) {
    int placed = -1;
    if (tag.code == kPlaceObject) placed = u16(tag.body, 0);
    if (tag.code == kPlaceObject2 && !tag.body.empty() && (tag.body[0] & kHasCharacter)) placed = u16(tag.body, 3);
    if (placed >= 0 && !defined.count(placed))
      return "a placement names character " + std::to_string(placed) + ", which is not defined before it";
    const std::vector<int> named = tag.code == kDefineButton2       ? buttonCharacters(tag.body)
                                   : tag.code == kDefineButtonSound ? buttonSoundReferences(tag.body)
                                                                    : std::vector<int>{};
    for (int id : named)
      if (!defined.count(id))
        return "tag " + std::to_string(tag.code) + " names character " + std::to_string(id) +
               ", which is not defined before it";
    if (tag.code == kDefineButtonSound && inSprite) return "a sprite holds a DefineButtonSound";
    if (tag.code == kExportAssets)
      for (int id : assetIds(tag))
        if (!defined.count(id)) return "an export names character " + std::to_string(id) + ", which is not defined before it";
    if (tag.code == kImportAssets) {
      for (int id : assetIds(tag))
        if (!defined.insert(id).second) return "character " + std::to_string(id) + " is defined twice";
      continue;
    }
    if (!kDefiningTags.count(tag.code)) continue;
    if (inSprite) return "tag " + std::to_string(tag.code) + " defines a character inside a sprite";
    const int id = u16(tag.body, 0);
    if (defined.count(id)) return "character " + std::to_string(id) + " is defined twice";
    if (tag.code == kDefineSprite && tag.body.size() >= 4) {
      const std::string inner = checkIds(tagsIn(tag.body.data() + 4, tag.body.size() - 4), defined, true);
      if (!inner.empty()) return "in sprite " + std::to_string(id) + ": " + inner;
    }
    defined.insert(id);
  }
  return "";
}

}  // namespace

::testing::AssertionResult wellFormedMovie(const Bytes &swf) {
  // Test processes run side by side: one directory per process and call.
  static int calls = 0;
  const std::string dir =
      scratchDir("swfcheck-" + std::to_string(getpid()) + "-" + std::to_string(++calls));
  writeFile(dir + "/movie.swf", swf);
  const ToolResult dump = runTool("tulo-dump", {dir + "/movie.swf"});
  if (dump.status != 0 || dump.output.find("tulo-dump: warning") != std::string::npos)
    return ::testing::AssertionFailure() << "tulo-dump (status " << dump.status << ", file " << dir
                                         << "/movie.swf):\n" << dump.output;
  std::filesystem::remove_all(dir);
  std::set<int> defined;
  const std::string ids = checkIds(fileTags(swf), defined, false);
  if (!ids.empty()) return ::testing::AssertionFailure() << ids;
  return ::testing::AssertionSuccess();
}

}  // namespace tulotest
