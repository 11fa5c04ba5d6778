// blocklist.cpp -- SWFBlockList, the ordered list of tags of a movie or a
// movie clip's frame.  "Defined" belongs to a list: a block enters a list
// once, and a character shown in two movies is defined once in each.  A
// block's own isDefined flag only records that it has been in some list.
//
// Ownership: the list destroys the blocks it holds except the host's
// characters (and the sound records of the host's buttons).  A non-character block (an action, a label) that another list
// owns already is not shared: this list appends a copy of it, so that each
// list destroys its own and neither dangles when the other goes first.
// A list's owner may also define a character through a block of its own
// (a movie's copy of a text, bound to its font characters), which the list
// then owns (SWFBlockList_setDefiner).
#include "blocklist.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "blocks/block.h"
#include "blocks/font.h"
#include "blocks/button.h"
#include "blocks/character.h"
#include "blocks/imports.h"
#include "blocks/output.h"
#include "blocks/outputblock.h"
#include "blocks/placeobject.h"
#include "blocks/shape.h"
#include "blocks/sound.h"
#include "blocks/sprite.h"
#include "blocks/text.h"
#include "blocks/textfield.h"
#include "pointerset.h"
#include "tulo.h"

struct SWFBlockListIndex {
  tulo::PointerSet taken;
  // The block the definer gave for a character, which stands in its place.
  std::unordered_map<SWFBlock, SWFBlock> inPlaceOf;
};

namespace {

constexpr int kGrowStep = 16;  // entries of a new array

// The sizes summed for SWFBlockList_completeBlocks belong to an order of
// the blocks that no longer holds.
void forgetSizes(SWFBlockList list) {
  list->sizedBlocks = 0;
  list->sizedLength = 0;
}

// Whether the list leaves the block alone when destroyed: the host owns its
// characters, but font characters are made by the movie and die with it.
// Import tags and font placeholders die with the movie that made them,
// whichever lists they stand in; a button's sound record is the button's; a
// loaded font (a block that writes nothing) is the host's or the font list's.
bool callerOwns(SWFBlock block) {
  const SWFBlocktype type = SWFBlock_getType(block);
  if (type == SWF_IMPORTASSETS || SWFBlock_isImportPlaceholder(block)) return true;
  if (SWFBlock_isButtonSound(block) || SWFBlock_isFont(block)) return true;
  return SWFBlock_isCharacter(block) && type != SWF_DEFINEFONT && type != SWF_DEFINEFONT2;
}

bool isBareBlock(SWFBlock block) { return !block->writeBlock && !block->complete && !block->dtor; }

// This list's own copy of a block that another list owns, or null when the
// block's kind cannot be copied.
SWFBlock copyOfForeignBlock(SWFBlock block) {
  if (isBareBlock(block)) return newEmptySWFBlock(block->type);
  return reinterpret_cast<SWFBlock>(SWFOutputBlock_copy(block));
}

void append(SWFBlockList list, SWFBlock block, bool owned) {
  // The array doubles at each power of two from kGrowStep on (its capacity
  // follows from the count; a list cut shorter keeps the larger array).
  const int n = list->nBlocks;
  if (n == 0 || (n >= kGrowStep && (n & (n - 1)) == 0))
    list->blocks = tulo::growArray(list->blocks, static_cast<size_t>(n == 0 ? kGrowStep : 2 * n));
  SWFBlockListEntry &entry = list->blocks[list->nBlocks++];
  entry.block = block;
  entry.isCharacter = owned ? FALSE : TRUE;
  if (SWFBlock_isSprite(block)) list->kinds |= SWFBLOCKLIST_HELD_SPRITE;
  if (SWFBlock_isButton(block)) list->kinds |= SWFBLOCKLIST_HELD_BUTTON;
  if (SWFBlock_isTextCopy(block)) list->kinds |= SWFBLOCKLIST_HELD_TEXTCOPY;
  if (SWFBlock_isTextFieldCopy(block)) list->kinds |= SWFBLOCKLIST_HELD_TEXTFIELDCOPY;
  list->index->taken.insert(block);
  SWFBlock_setDefined(block);
}

// The list's own block `own`, in place of `character`, which the list then
// counts as held.
void takeInPlaceOf(SWFBlockList list, SWFBlock own, SWFBlock character) {
  list->index->taken.insert(character);
  try {
    list->index->inPlaceOf[character] = own;
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  SWFBlock_setDefined(character);
  append(list, own, true);
}

// The import tag a movie's list defines a placeholder with, before it.
void addImportTagOf(SWFBlockList list, SWFCharacter character) {
  if (!list->importMethod || !SWFBlock_isImportPlaceholder(&character->block)) return;
  SWFBlock tag = list->importMethod(character, list->importData);
  if (tag) SWFBlockList_addBlock(list, tag);
}

// Defines a dependency whose own dependencies are defined: its import tag
// first, then itself, and for a button its sound record right after it (a
// sprite cannot hold the record).
void defineDependency(SWFBlockList list, SWFCharacter dependency) {
  addImportTagOf(list, dependency);
  SWFBlock block = &dependency->block;
  SWFBlockList_addBlock(list, block);
  if (SWFBlock_isButton(block)) {
    SWFButtonSound sounds = getButtonSound(reinterpret_cast<SWFButton>(block));
    if (sounds) SWFBlockList_addBlock(list, &sounds->character);
  }
}

// Depth-first: a dependency's own dependencies before it.  The walk keeps
// its own stack, since clips may nest as deep as there are ids; the
// characters on it are the ones being expanded, so that a cycle stops where
// it closes.
void addDependenciesOf(SWFBlockList list, SWFCharacter root) {
  struct Expansion {
    SWFCharacter character;
    SWFCharacter *deps;
    int nDeps;
    int next;
  };
  std::vector<Expansion> stack;
  tulo::PointerSet onStack;
  auto expand = [&](SWFCharacter character) {
    Expansion e{character, nullptr, 0, 0};
    SWFCharacter_getDependencyArray(character, &e.deps, &e.nDeps);
    // One that depends on nothing is defined at once (most are shapes).
    if (e.nDeps == 0 && !stack.empty()) {
      defineDependency(list, character);
      return;
    }
    stack.push_back(e);
    onStack.insert(character);
  };
  expand(root);
  while (!stack.empty()) {
    Expansion &top = stack.back();
    if (top.next == top.nDeps) {
      SWFCharacter done = top.character;
      onStack.erase(done);
      stack.pop_back();
      if (!stack.empty()) defineDependency(list, done);
      continue;
    }
    SWFCharacter dependency = top.deps[top.next++];
    SWFBlock block = &dependency->block;
    // The tag a placeholder depends on belongs to the movie that made it; a
    // movie's list takes the one its import method names instead.
    if (list->importMethod && SWFBlock_getType(block) == SWF_IMPORTASSETS) continue;
    if (list->index->taken.contains(block) || onStack.contains(dependency)) continue;
    expand(dependency);
  }
}

// What must stand before a block in the list, beside the characters it
// depends on: a movie's copy of a text field needs what the host's field
// depends on (its browser font), an import placeholder its import tag.
SWFCharacter dependentOf(SWFBlock block) {
  if (SWFBlock_isTextFieldCopy(block)) return &reinterpret_cast<SWFTextField>(block)->source->character;
  return reinterpret_cast<SWFCharacter>(block);
}

// Builds the list's order anew so that every block the list holds stands
// before the characters that need it.  The blocks from `n` on were
// appended for the character at index i when groupStart[i] <= k <
// groupStart[i + 1], and go in front of it, in the order they were
// appended.  A dependency the list held already may stand after its
// character (the character came to depend on it after both were defined):
// it is taken out and put in front of the character, with what it needs in
// turn; everything else keeps its order.  One pass over the blocks and
// their dependencies; the walk keeps its own stack, as clips may nest as
// deep as there are ids, and takes each block once, which ends a cycle.
void orderDependenciesFirst(SWFBlockList list, int n, const std::vector<int> &groupStart) {
  const int total = list->nBlocks;
  std::unordered_map<SWFBlock, int> position;
  position.reserve(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) position.emplace(list->blocks[i].block, i);
  auto positionOf = [&](SWFBlock block) {
    auto own = list->index->inPlaceOf.find(block);
    auto at = position.find(own != list->index->inPlaceOf.end() ? own->second : block);
    return at != position.end() ? at->second : -1;
  };
  struct Visit {
    int at;
    SWFCharacter *deps;
    int nDeps;
    int next;
    bool importTag;  // still to be looked up
  };
  std::vector<char> placed(static_cast<size_t>(total), 0);
  std::vector<SWFBlockListEntry> order;
  order.reserve(static_cast<size_t>(total));
  std::vector<Visit> stack;
  auto visit = [&](int at) {
    placed[static_cast<size_t>(at)] = 1;
    SWFBlock block = list->blocks[at].block;
    Visit v{at, nullptr, 0, 0, false};
    if (SWFBlock_isCharacter(block)) {
      SWFCharacter_getDependencyArray(dependentOf(block), &v.deps, &v.nDeps);
      v.importTag = list->importMethod && SWFBlock_isImportPlaceholder(block);
    }
    stack.push_back(v);
  };
  auto place = [&](int root) {
    if (placed[static_cast<size_t>(root)]) return;
    visit(root);
    while (!stack.empty()) {
      Visit &top = stack.back();
      SWFBlock needed = nullptr;
      if (top.next < top.nDeps) {
        needed = &top.deps[top.next++]->block;
      } else if (top.importTag) {
        top.importTag = false;
        needed = list->importMethod(reinterpret_cast<SWFCharacter>(list->blocks[top.at].block), list->importData);
      } else {
        order.push_back(list->blocks[top.at]);
        stack.pop_back();
        continue;
      }
      const int at = needed ? positionOf(needed) : -1;
      if (at >= 0 && !placed[static_cast<size_t>(at)]) visit(at);
    }
  };
  for (int i = 0; i < n; ++i) {
    for (int k = groupStart[static_cast<size_t>(i)]; k < groupStart[static_cast<size_t>(i) + 1]; ++k) place(k);
    place(i);
  }
  std::copy(order.begin(), order.end(), list->blocks);
}

}  // namespace

extern "C" {

SWFBlockList newSWFBlockList(void) {
  SWFBlockList list = tulo::newRecord<SWFBlockList_s>();
  list->blocks = nullptr;
  list->nBlocks = 0;
  list->index = new (std::nothrow) SWFBlockListIndex;
  if (!list->index) tulo::outOfMemory();
  list->importMethod = nullptr;
  list->importData = nullptr;
  return list;
}

void SWFBlockList_addBlock(SWFBlockList list, SWFBlock block) {
  if (list->index->taken.contains(block)) return;
  if (list->definer && SWFBlock_isCharacter(block)) {
    SWFBlock own = list->definer(list->definerOwner, block);
    if (own != block) {
      takeInPlaceOf(list, own, block);
      return;
    }
  }
  if (callerOwns(block)) {
    append(list, block, false);
    return;
  }
  if (!SWFBlock_isDefined(block)) {
    append(list, block, true);
    return;
  }
  // A sound is held, not copied: its bytes stay in its input until it is
  // written, and each list that holds it releases one hold.
  if (SWFBlock_getType(block) == SWF_DEFINESOUND) {
    SWFSound_addHolder(reinterpret_cast<SWFSound>(block));
    append(list, block, true);
    return;
  }
  SWFBlock copy = copyOfForeignBlock(block);
  if (!copy) {
    SWF_warn("SWFBlockList_addBlock: a tag of type %d belongs to another movie or clip and "
             "cannot be copied; it is left out",
             static_cast<int>(block->type));
    return;
  }
  append(list, copy, true);
}

void SWFBlockList_setDefiner(SWFBlockList list, SWFBlockListDefiner definer, void *owner) {
  list->definer = definer;
  list->definerOwner = owner;
}

BOOL SWFBlockList_moveBefore(SWFBlockList list, SWFBlock block, SWFBlock before) {
  int at = -1, target = -1;
  for (int i = 0; i < list->nBlocks && (at < 0 || target < 0); ++i) {
    if (list->blocks[i].block == block) at = i;
    if (list->blocks[i].block == before) target = i;
  }
  if (at < 0 || target < 0 || at < target) return FALSE;
  std::rotate(list->blocks + target, list->blocks + at, list->blocks + at + 1);
  forgetSizes(list);
  return TRUE;
}

BOOL SWFBlockList_holds(SWFBlockList list, SWFBlock block) {
  return list->index->taken.contains(block) ? TRUE : FALSE;
}

void SWFBlockList_addDependencies(SWFBlockList list, SWFCharacter character) {
  try {
    addDependenciesOf(list, character);
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  // A placeholder's import tag counts among its dependencies.
  if (!list->index->taken.contains(&character->block)) addImportTagOf(list, character);
}

void SWFBlockList_setImportMethod(SWFBlockList list, SWFBlockListImportMethod method, void *data) {
  list->importMethod = method;
  list->importData = data;
}

void SWFBlockList_defineLateDependencies(SWFBlockList list) {
  // What a character came to depend on since it was defined (a clip given
  // more to show, a shape given a bitmap fill, a field a browser font):
  // appended at the end as usual, then put in front of the character.  Also
  // for a completed character: another movie may have written it since.
  try {
    const int n = list->nBlocks;
    std::vector<int> groupStart(static_cast<size_t>(n) + 1);
    groupStart[0] = n;
    bool anyNeeds = false;
    for (int i = 0; i < n; ++i) {
      SWFBlock block = list->blocks[i].block;
      if (SWFBlock_isCharacter(block)) {
        SWFCharacter *deps = nullptr;
        int nDeps = 0;
        SWFCharacter_getDependencyArray(reinterpret_cast<SWFCharacter>(block), &deps, &nDeps);
        if (nDeps > 0) SWFBlockList_addDependencies(list, reinterpret_cast<SWFCharacter>(block));
        SWFCharacter_getDependencyArray(dependentOf(block), &deps, &nDeps);
        anyNeeds = anyNeeds || nDeps > 0 || SWFBlock_isImportPlaceholder(block);
      }
      groupStart[static_cast<size_t>(i) + 1] = list->nBlocks;
    }
    if (anyNeeds) {
      orderDependenciesFirst(list, n, groupStart);
      forgetSizes(list);
    }
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
}

}  // extern "C"

namespace {

// The blocks, their body buffers and the bytes of those lie apart in the
// heap, and a writer needs each in turn: fetched into the cache this many
// blocks ahead, they are there when it comes to them.
constexpr int kFetchBlocksAhead = 16;
constexpr int kFetchBodiesAhead = 8;
constexpr int kFetchBytesAhead = 4;

// The buffer that holds a block's body, for the kinds whose writer sends
// one (output blocks, placements, shapes), known by their write hook; null
// for the rest.  Only fetched ahead into the cache, never read here.
SWFOutput bodyToFetch(SWFBlock block) {
  if (block->writeBlock == writeSWFOutputBlockToStream) return reinterpret_cast<SWFOutputBlock>(block)->output;
  if (block->writeBlock == writeSWFPlaceObject2BlockToStream)
    return reinterpret_cast<SWFPlaceObject2Block>(block)->out;
  if (block->writeBlock == writeSWFShapeBlockToMethod) return reinterpret_cast<SWFShape>(block)->out;
  return nullptr;
}
constexpr int kCacheLine = 64;

}  // namespace

extern "C" {

int SWFBlockList_completeBlocks(SWFBlockList list) {
  int total = list->sizedLength;
  for (int i = list->sizedBlocks; i < list->nBlocks; ++i) {
    if (i + kFetchBlocksAhead < list->nBlocks) __builtin_prefetch(list->blocks[i + kFetchBlocksAhead].block);
    total += completeSWFBlock(list->blocks[i].block);
  }
  list->sizedBlocks = list->nBlocks;
  list->sizedLength = total;
  return total;
}

int SWFBlockList_writeBlocksToMethod(SWFBlockList list, SWFByteOutputMethod method, void *data) {
  int total = 0;
  for (int i = 0; i < list->nBlocks; ++i) {
    const int n = list->nBlocks;
    // In the loop itself: a function holding only prefetches counts as one
    // without effect, and the compiler drops its calls.
    if (i + kFetchBlocksAhead < n) {
      const char *block = reinterpret_cast<const char *>(list->blocks[i + kFetchBlocksAhead].block);
      __builtin_prefetch(block);
      __builtin_prefetch(block + kCacheLine);
    }
    if (i + kFetchBodiesAhead < n) {
      if (SWFOutput body = bodyToFetch(list->blocks[i + kFetchBodiesAhead].block)) __builtin_prefetch(body);
    }
    if (i + kFetchBytesAhead < n) {
      if (SWFOutput body = bodyToFetch(list->blocks[i + kFetchBytesAhead].block)) {
        __builtin_prefetch(body->buffer);
        __builtin_prefetch(body->buffer + kCacheLine);
      }
    }
    total += writeSWFBlockToMethod(list->blocks[i].block, method, data);
  }
  return total;
}

// ---- movie clip frames and library-made characters ----------------------

void SWFBlockList_addToSprite(SWFBlockList list, SWFSprite sprite) {
  // The sprite takes the control tags it holds.  Tags it drops (a protect
  // tag, a bare DefineButtonSound) that the list owns stay in the list,
  // unwritten, so that destroying the list releases them: the sprite does
  // not keep them.  A button's own sound record is never put here (the
  // movie defines it with the button).
  // The index keeps every block: one added again in a later frame is still
  // ignored, as the sprite holds it already.
  int kept = 0;
  for (int i = 0; i < list->nBlocks; ++i) {
    const SWFBlockListEntry entry = list->blocks[i];
    const bool taken = SWFSprite_acceptsBlockType(SWFBlock_getType(entry.block));
    SWFSprite_addBlock(sprite, entry.block);
    if (!taken && !entry.isCharacter) list->blocks[kept++] = entry;
  }
  list->nBlocks = kept;
  forgetSizes(list);
  if (kept == 0) {
    free(list->blocks);
    list->blocks = nullptr;
  }
}

void SWFBlockList_replaceCharacter(SWFBlockList list, int at, SWFBlock by) {
  SWFBlockListEntry &entry = list->blocks[at];
  try {
    list->index->inPlaceOf[entry.block] = by;
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  entry.block = by;
  entry.isCharacter = FALSE;
  forgetSizes(list);
}

void SWFBlockList_addOwnedBlock(SWFBlockList list, SWFBlock block) {
  if (list->index->taken.contains(block)) return;
  append(list, block, true);
}

void destroySWFBlockList(SWFBlockList list) {
  if (!list) return;
  for (int i = 0; i < list->nBlocks; ++i)
    if (!list->blocks[i].isCharacter) destroySWFBlock(list->blocks[i].block);
  free(list->blocks);
  delete list->index;
  free(list);
}

}  // extern "C"
