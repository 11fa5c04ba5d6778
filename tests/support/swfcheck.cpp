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
constexpr int kHasCharacter = 0x02;  // PlaceObject2 flag

// Tags whose body starts with the id of the character they define.
const std::set<int> kDefiningTags = {2, 6, 7, 10, 11, 14, 20, 21, 22, 32, 33, 34, 35, 36, 37, 39, 46, 48};

int u16(const Bytes &b, size_t at) { return at + 1 < b.size() ? b[at] | (b[at + 1] << 8) : -1; }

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
