// movie.cpp -- SWFMovie, the root object, and the SWF file writer: pads the
// timeline, appends the end tag, completes every block to learn the size,
// builds the header and writes the file into one buffer, optionally
// zlib-compressing the body behind the 8-byte prefix.  Also the dependency
// pass that defines a character's dependencies before it, the exports and
// imports, and the movie's font characters with the texts that use them.
#include "movie.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "blocklist.h"
#include "blocks/bitmap.h"
#include "blocks/browserfont.h"
#include "blocks/button.h"
#include "blocks/character.h"
#include "blocks/dbl.h"
#include "blocks/method.h"
#include "blocks/deflate.h"
#include "blocks/font.h"
#include "blocks/imports.h"
#include "blocks/output.h"
#include "blocks/outputblock.h"
#include "blocks/rect.h"
#include "blocks/sprite.h"
#include "blocks/text.h"
#include "blocks/textfield.h"
#include "displaylist.h"
#include "tulo.h"

namespace {

// The default frame, 320x240 pixels in twips; not scaled by Tulo_scale.
constexpr int kDefaultWidth = 6400;
constexpr int kDefaultHeight = 4800;
constexpr float kDefaultRate = 12.0f;
constexpr float kFixed8One = 256.0f;   // the rate is 8.8 fixed point
// The header's UI16 rate: the largest rate it holds is 0xFFFF / 256.
constexpr float kMaxRate = 65535.0f / kFixed8One;
// The header's frame count is UI16.
constexpr int kMaxFrames = 0xFFFF;
constexpr int kHeaderPresize = 23;     // RECT, rate, frame count, background tag
constexpr int kPrefixSize = 8;         // signature, version, UI32 file length
constexpr int kMinLevel = -1;          // uncompressed
constexpr int kMaxLevel = 9;
constexpr byte kPlainSignature = 'F';
constexpr byte kCompressedSignature = 'C';

void addBlock(SWFMovie movie, SWFBlock block) { SWFMovie_addBlock(movie, block); }

SWFOutput buildHeader(SWFMovie movie) {
  SWFOutput header = newSizedSWFOutput(kHeaderPresize);
  SWFOutput_writeRect(header, movie->bounds);
  SWFOutput_writeUInt16(header, static_cast<int>(std::floor(movie->rate * kFixed8One)));
  SWFOutput_writeUInt16(header, movie->nFrames);
  // The background tag always comes first and is not part of the block list.
  SWFBlock background = reinterpret_cast<SWFBlock>(newSWFSetBackgroundBlock(movie->r, movie->g, movie->b));
  writeSWFBlockToMethod(background, SWFOutputMethod, header);
  destroySWFBlock(background);
  SWFOutput_byteAlign(header);
  return header;
}

// A clip or button completed for a movie of another version (written
// there first) keeps the bytes it was given then: completion froze them.
// Except a clip whose clip actions are laid out for the other side of
// version 6 (16-bit event flags before, 32-bit from it): this movie's
// readers would misread the tag, so it gets an empty clip of the same id.
void warnAboutClipsOfOtherVersions(SWFMovie movie) {
  SWFBlockList list = movie->blockList;
  if (!(list->kinds & (SWFBLOCKLIST_HELD_SPRITE | SWFBLOCKLIST_HELD_BUTTON))) return;
  for (int i = 0; i < list->nBlocks; ++i) {
    SWFBlock block = list->blocks[i].block;
    if (SWFBlock_isButton(block)) {
      SWFButton button = reinterpret_cast<SWFButton>(block);
      if (SWFButton_hasOtherLayout(button, movie->version))
        SWF_warn("SWFMovie_output: the button with id %d was written for version %d and keeps its layer "
                 "numbers in this version-%d movie",
                 SWFCharacter_getID(&button->character), button->completedVersion, movie->version);
    }
    if (!SWFBlock_isSprite(block)) continue;
    SWFSprite sprite = reinterpret_cast<SWFSprite>(block);
    const int version = SWFSprite_getCompletedVersion(sprite);
    if (SWFSprite_hasOtherActionLayout(sprite, movie->version)) {
      SWF_warn("SWFMovie_output: the movie clip with id %d was written for version %d, whose clip "
               "actions a version-%d movie cannot read; it is written empty here",
               SWFCharacter_getID(&sprite->character), version, movie->version);
      SWFBlockList_replaceCharacter(list, i, reinterpret_cast<SWFBlock>(SWFSprite_newEmptyStandIn(sprite)));
      continue;
    }
    if (version != 0 && version != movie->version)
      SWF_warn("SWFMovie_output: the movie clip with id %d was written for version %d and keeps "
               "that layout in this version-%d movie",
               SWFCharacter_getID(reinterpret_cast<SWFCharacter>(block)), version, movie->version);
  }
}

// ---- imports ---------------------------------------------------------------

bool ownsImportBlock(SWFMovie movie, SWFImportBlock block) {
  return std::find(movie->imports, movie->imports + movie->nImports, block) != movie->imports + movie->nImports;
}

// The movie's tag for filename that still takes items: the last one made
// for the file, unless it was written already (its bytes are fixed) or is
// full; otherwise a new one.
SWFImportBlock openImportBlock(SWFMovie movie, const char *filename) {
  for (int i = movie->nImports - 1; i >= 0; --i) {
    SWFImportBlock block = movie->imports[i];
    if (std::strcmp(block->filename, filename) != 0) continue;
    if (!block->character.block.completed && block->nItems < SWF_IMPORT_MAXITEMS) return block;
    break;
  }
  SWFImportBlock block = newSWFImportBlock(filename);
  movie->imports = tulo::growArray(movie->imports, static_cast<size_t>(movie->nImports) + 1);
  movie->imports[movie->nImports++] = block;
  return block;
}

// The import method of the movie's block list (see SWFBlockList_setImportMethod).
// A placeholder that another movie made is imported here as well: the same
// file, name and id, registered once with a tag of this movie.
SWFBlock importTagFor(SWFCharacter placeholder, void *data) {
  SWFMovie movie = static_cast<SWFMovie>(data);
  SWFImportBlock source = SWFImportCharacter_getImportBlock(placeholder);
  if (!source) return nullptr;
  if (ownsImportBlock(movie, source)) return &source->character.block;
  const int id = SWFCharacter_getID(placeholder);
  for (int i = 0; i < movie->nImports; ++i) {
    SWFImportBlock block = movie->imports[i];
    if (std::strcmp(block->filename, source->filename) == 0 && SWFImportBlock_getName(block, id))
      return &block->character.block;
  }
  SWFImportBlock block = SWFMovie_addImport(movie, source->filename, SWFImportBlock_getName(source, id), id);
  return &block->character.block;
}

// Whether one more show-frame tag fits the header's count.  The first one
// that does not is reported, once per movie; it is not added.
bool frameFits(SWFMovie movie, const char *operation) {
  if (movie->nFrames < kMaxFrames) return true;
  if (!movie->frameLimitReported) {
    movie->frameLimitReported = 1;
    SWF_error("%s: a movie holds at most 65535 frames; later frames are not added", operation);
  }
  return false;
}

// The export list holds copies of the names.
void releaseExports(SWFMovie movie) {
  for (int i = 0; i < movie->nExports; ++i) free(movie->exports[i].name);
  free(movie->exports);
  movie->exports = nullptr;
  movie->nExports = 0;
}

// ---- fonts of texts ---------------------------------------------------------
//
// A font character belongs to one movie (its block list destroys it), and a
// text's tag names font characters by id.  So when the movie's list defines a
// text, it defines the movie's own copy of it instead (same id and code),
// bound to this movie's font characters, which the binding appends before
// the copy if they are new.  The host's text may be shown in any number of
// movies and clips this way.

SWFFontCharacter fontCharacterFor(void *movie, SWFFont font) {
  return SWFMovie_addFont(static_cast<SWFMovie>(movie), font);
}

SWFBlock definitionFor(void *owner, SWFBlock character) {
  SWFMovie movie = static_cast<SWFMovie>(owner);
  if (SWFBlock_isText(character)) {
    SWFText copy = SWFText_newMovieCopy(reinterpret_cast<SWFText>(character));
    SWFMovie_resolveTextFonts(movie, copy);
    return reinterpret_cast<SWFBlock>(copy);
  }
  if (SWFBlock_isTextField(character)) {
    SWFTextField copy = SWFTextField_newMovieCopy(reinterpret_cast<SWFTextField>(character));
    SWFMovie_resolveTextfieldFont(movie, copy);
    return reinterpret_cast<SWFBlock>(copy);
  }
  // Its body depends on the version of the movie that writes it.
  if (SWFBlock_isBrowserFont(character))
    return reinterpret_cast<SWFBlock>(SWFBrowserFont_newMovieCopy(reinterpret_cast<SWFBrowserFont>(character)));
  return character;
}

// Records given to a text after the movie defined it may use fonts the
// movie has no font character for yet, or one that stands after the text:
// each font character a copy uses is put in front of it before the movie
// completes.
void bindLateTextFonts(SWFMovie movie) {
  SWFBlockList list = movie->blockList;
  if (!(list->kinds & SWFBLOCKLIST_HELD_TEXTCOPY)) return;
  for (int i = 0; i < list->nBlocks; ++i) {
    SWFBlock block = list->blocks[i].block;
    if (!SWFBlock_isTextCopy(block) || block->completed) continue;
    SWFText copy = reinterpret_cast<SWFText>(block);
    SWFMovie_resolveTextFonts(movie, copy);
    for (int b = 0; b < copy->nBindings; ++b)
      if (SWFBlockList_moveBefore(list, &copy->bindings[b].fontCharacter->character.block, block)) ++i;
  }
}

// A field given another font, embedded characters or a browser font or
// imported font after the movie defined it: its copy is bound again, and
// what it needs now and the movie does not hold is put in front of it, as
// is its font character when that stands after it.
void bindLateTextfieldFonts(SWFMovie movie) {
  SWFBlockList list = movie->blockList;
  if (!(list->kinds & SWFBLOCKLIST_HELD_TEXTFIELDCOPY)) return;
  for (int i = 0; i < list->nBlocks; ++i) {
    SWFBlock block = list->blocks[i].block;
    if (!SWFBlock_isTextFieldCopy(block) || block->completed) continue;
    SWFTextField copy = reinterpret_cast<SWFTextField>(block);
    const int end = list->nBlocks;
    SWFMovie_resolveTextfieldFont(movie, copy);
    SWFBlockList_addDependencies(list, &copy->source->character);
    std::vector<SWFBlock> needed;
    for (int k = end; k < list->nBlocks; ++k) needed.push_back(list->blocks[k].block);
    if (copy->fonttype == FontChar) needed.push_back(&copy->font.fontchar->character.block);
    for (SWFBlock b : needed)
      if (SWFBlockList_moveBefore(list, b, block)) ++i;
  }
}

}  // namespace

extern "C" {

SWFMovie newSWFMovie(void) { return newSWFMovieWithVersion(SWF_versionNum); }

SWFMovie newSWFMovieWithVersion(int version) {
  SWFMovie movie = tulo::newRecord<SWFMovie_s>();
  movie->blockList = newSWFBlockList();
  SWFBlockList_setDefiner(movie->blockList, definitionFor, movie);
  movie->displayList = newSWFDisplayList();
  movie->rate = kDefaultRate;
  movie->bounds = newSWFRect(0, kDefaultWidth, 0, kDefaultHeight);
  movie->nFrames = 0;
  movie->totalFrames = 1;
  movie->version = static_cast<byte>(version & 0xff);
  movie->nExports = 0;
  movie->exports = nullptr;
  movie->nImports = 0;
  movie->imports = nullptr;
  movie->nFontPlaceholders = 0;
  movie->fontPlaceholders = nullptr;
  movie->nFonts = 0;
  movie->fonts = nullptr;
  movie->r = 0xff;
  movie->g = 0xff;
  movie->b = 0xff;
  SWFBlockList_setImportMethod(movie->blockList, importTagFor, movie);
  movie->frameLimitReported = 0;
  return movie;
}

void destroySWFMovie(SWFMovie movie) {
  if (!movie) return;
  destroySWFBlockList(movie->blockList);
  destroySWFDisplayList(movie->displayList);
  destroySWFRect(movie->bounds);
  releaseExports(movie);
  free(movie->fonts);
  // The lists that show them leave the import tags and font placeholders
  // alone: they are this movie's.
  for (int i = 0; i < movie->nImports; ++i) destroySWFImportBlock(movie->imports[i]);
  free(movie->imports);
  for (int i = 0; i < movie->nFontPlaceholders; ++i) destroySWFBlock(&movie->fontPlaceholders[i]->character.block);
  free(movie->fontPlaceholders);
  free(movie);
}

void SWFMovie_setRate(SWFMovie movie, float rate) {
  if (!tulo::allFinite(__func__, {rate})) return;
  // Out of range the UI16 would wrap: 300 fps would play at 44, -1 at 255.
  if (rate < 0 || rate > kMaxRate) {
    const float pinned = rate < 0 ? 0.0f : kMaxRate;
    SWF_warn("SWFMovie_setRate: rate %g is outside 0 to 255.996; %g is used", rate, pinned);
    rate = pinned;
  }
  movie->rate = rate;
}

void SWFMovie_setDimension(SWFMovie movie, float width, float height) {
  if (!tulo::allFinite(__func__, {width, height})) return;
  destroySWFRect(movie->bounds);
  movie->bounds = newSWFRect(0, tulo::toTwips(width), 0, tulo::toTwips(height));
}

void SWFMovie_setNumberOfFrames(SWFMovie movie, int totalFrames) {
  if (totalFrames < 0 || totalFrames > kMaxFrames) {
    const int pinned = totalFrames < 0 ? 0 : kMaxFrames;
    SWF_warn("SWFMovie_setNumberOfFrames: %d frames is outside 0 to 65535; %d is used", totalFrames, pinned);
    totalFrames = pinned;
  }
  movie->totalFrames = static_cast<unsigned short>(totalFrames);
}

void SWFMovie_setBackground(SWFMovie movie, int r, int g, int b) {
  movie->r = static_cast<byte>(r & 0xff);
  movie->g = static_cast<byte>(g & 0xff);
  movie->b = static_cast<byte>(b & 0xff);
}

void SWFMovie_protect(SWFMovie movie) { addBlock(movie, newSWFProtectBlock()); }

void SWFMovie_addBlock(SWFMovie movie, SWFBlock block) {
  if (SWFBlock_getType(block) == SWF_SHOWFRAME && !SWFBlockList_holds(movie->blockList, block)) {
    if (!frameFits(movie, __func__)) return;  // the block stays the caller's
    ++movie->nFrames;
  }
  SWFBlockList_addBlock(movie->blockList, block);
}

void SWFMovie_addCharacterDependencies(SWFMovie movie, SWFCharacter character) {
  // Whatever this movie does not hold yet is defined here, a dependency's
  // own dependencies first: a placeholder font brings its import tag, a
  // clip inside a clip the characters it shows.  A text among them comes
  // with its font characters (see definitionFor).
  SWFBlockList_addDependencies(movie->blockList, character);
}

// ---- bitmaps added directly ----------------------------------------------

namespace {

// The host has no handle to the shape, so the movie's block list owns it:
// the shape is defined as soon as its bitmap is, within the frame it is
// added in and before its placement, and destroyed with the list.
SWFDisplayItem showBitmap(SWFMovie movie, SWFBlock bitmap) {
  SWFShape shape = newSWFShapeFromBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  SWFCharacter character = reinterpret_cast<SWFCharacter>(shape);
  SWFCharacter_setFinished(character);
  SWFMovie_addCharacterDependencies(movie, character);
  SWFBlockList_addOwnedBlock(movie->blockList, &character->block);
  return SWFDisplayList_add(movie->displayList, character);
}

}  // namespace

SWFDisplayItem SWFMovie_add(SWFMovie movie, SWFBlock block) {
  if (!block) return nullptr;
  // A bitmap is shown through a rectangle shape that the movie makes and
  // owns (see showBitmap).
  if (SWFBlock_isBitmap(block)) return showBitmap(movie, block);
  // The font characters a text or field needs are defined now, in the frame
  // being built; the text itself at the next frame boundary.
  if (SWFBlock_isText(block) && !SWFBlockList_holds(movie->blockList, block))
    SWFMovie_resolveTextFonts(movie, reinterpret_cast<SWFText>(block));
  if (SWFBlock_isTextField(block) && !SWFBlockList_holds(movie->blockList, block))
    SWFMovie_resolveTextfieldFont(movie, reinterpret_cast<SWFTextField>(block));
  // A font is defined, not placed.
  if (SWFBlock_isBrowserFont(block)) {
    SWFBlockList_addBlock(movie->blockList, block);
    return nullptr;
  }
  if (!SWFBlock_isCharacter(block)) {
    addBlock(movie, block);
    return nullptr;
  }
  SWFCharacter character = reinterpret_cast<SWFCharacter>(block);
  SWFCharacter_setFinished(character);
  SWFMovie_addCharacterDependencies(movie, character);
  return SWFDisplayList_add(movie->displayList, character);
}

void SWFMovie_remove(SWFMovie movie, SWFDisplayItem item) {
  (void)movie;
  SWFDisplayItem_remove(item);
}

void SWFMovie_nextFrame(SWFMovie movie) {
  // A frame that the count cannot hold is not closed at all: its changes
  // stay pending in the display list rather than go into a frame that is
  // never shown.
  if (!frameFits(movie, __func__)) return;
  SWFDisplayList_writeBlocks(movie->displayList, movie->blockList);
  addBlock(movie, newSWFShowFrameBlock());
}

void SWFMovie_labelFrame(SWFMovie movie, const char *label) {
  addBlock(movie, reinterpret_cast<SWFBlock>(newSWFFrameLabelBlock(label)));
}

void SWFMovie_addExport(SWFMovie movie, SWFBlock block, const char *name) {
  if (!block) return;
  const SWFBlocktype type = SWFBlock_getType(block);
  if (type != SWF_DEFINESPRITE && type != SWF_DEFINEFONT2 && type != SWF_DEFINESOUND) return;
  // Listed under id 0, the name would stand for no character at all.
  if (SWFBlock_lacksCharacterId(block)) {
    SWF_error("SWFMovie_addExport: the character has no id; it is not exported");
    return;
  }
  movie->exports = tulo::growArray(movie->exports, static_cast<size_t>(movie->nExports) + 1);
  movie->exports[movie->nExports].block = block;
  movie->exports[movie->nExports].name = tulo::dupString(name ? name : "");
  ++movie->nExports;
}

void SWFMovie_writeExports(SWFMovie movie) {
  if (movie->nExports == 0) return;
  // The clips completed here take the layout of this movie's version.
  tulo::LayoutVersionScope layout(movie->version);
  int kept = 0;
  for (int i = 0; i < movie->nExports; ++i) {
    SWFExport_s entry = movie->exports[i];
    SWFBlock block = entry.block;
    tulo::checkUtf8Name("SWFMovie_addExport", "export name", entry.name);
    // A sound is no character but has an id to export, and nothing it
    // depends on.
    const bool sound = SWFBlock_getType(block) == SWF_DEFINESOUND;
    if ((SWFBlock_isCharacter(block) || sound) && !SWFBlockList_holds(movie->blockList, block)) {
      if (!sound) SWFMovie_addCharacterDependencies(movie, reinterpret_cast<SWFCharacter>(block));
      completeSWFBlock(block);
      addBlock(movie, block);
    }
    // The list refuses a block that another movie owns and that cannot be
    // copied (a font character made for that movie): an export of an id the
    // file does not define would name nothing.
    if (!SWFBlockList_holds(movie->blockList, block)) {
      SWF_warn("SWFMovie_addExport: the character with id %d belongs to another movie and is not "
               "defined in this one; its export \"%s\" is left out",
               SWFCharacter_getID(reinterpret_cast<SWFCharacter>(block)), entry.name);
      free(entry.name);
      continue;
    }
    movie->exports[kept++] = entry;
  }
  movie->nExports = kept;
  addBlock(movie, reinterpret_cast<SWFBlock>(newSWFExportBlock(movie->exports, movie->nExports)));
  releaseExports(movie);
}

SWFFontCharacter SWFMovie_addFont(SWFMovie movie, SWFFont font) {
  if (!font) {
    SWF_error("SWFMovie_addFont: no font");
    return nullptr;
  }
  // A font character takes no more codes once written; texts added after
  // that get a new one.
  for (int i = movie->nFonts - 1; i >= 0; --i) {
    SWFFontCharacter fc = movie->fonts[i];
    if (SWFFontCharacter_getFont(fc) != font) continue;
    if (!fc->character.block.completed) return fc;
    break;
  }
  SWFFontCharacter fc = newSWFFontCharacter(font);
  movie->fonts = tulo::growArray(movie->fonts, static_cast<size_t>(movie->nFonts) + 1);
  movie->fonts[movie->nFonts++] = fc;
  addBlock(movie, reinterpret_cast<SWFBlock>(fc));
  return fc;
}

void SWFMovie_resolveTextFonts(SWFMovie movie, SWFText text) {
  if (SWFBlock_isTextCopy(reinterpret_cast<SWFBlock>(text))) {
    SWFText_bindFonts(text, fontCharacterFor, movie);
    return;
  }
  for (SWFTextRecord r = SWFText_getInitialRecord(text); r; r = SWFTextRecord_getNextRecord(r)) {
    SWFFont font = SWFTextRecord_getUnresolvedFont(r);
    if (font) SWFMovie_addFont(movie, font);
  }
}

void SWFMovie_resolveTextfieldFont(SWFMovie movie, SWFTextField field) {
  SWFFont font = SWFTextField_getUnresolvedFont(field);
  if (!font) return;
  SWFFontCharacter fc = SWFMovie_addFont(movie, font);
  // The host's field keeps its font; the movie's copy is bound.
  if (fc && SWFBlock_isTextFieldCopy(reinterpret_cast<SWFBlock>(field))) SWFTextField_setFontCharacter(field, fc);
}

SWFImportBlock SWFMovie_addImport(SWFMovie movie, const char *filename, const char *name, int id) {
  SWFImportBlock block = openImportBlock(movie, filename ? filename : "");
  SWFImportBlock_addItem(block, id, name);
  return block;
}

namespace {

// A placeholder made after the ids ran out (the constructor reported it)
// is never placed: an import under id 0 would name no character.
void registerPlaceholder(SWFMovie movie, SWFCharacter placeholder, const char *filename, const char *name) {
  const int id = SWFCharacter_getID(placeholder);
  if (id == 0) return;
  SWFImportBlock block = SWFMovie_addImport(movie, filename, name, id);
  SWFCharacter_addDependency(placeholder, &block->character);
}

}  // namespace

SWFCharacter SWFMovie_importCharacter(SWFMovie movie, const char *filename, const char *name) {
  SWFCharacter placeholder = newSWFImportCharacter();
  registerPlaceholder(movie, placeholder, filename, name);
  return placeholder;
}

SWFFontCharacter SWFMovie_importFont(SWFMovie movie, const char *filename, const char *name) {
  SWFFontCharacter placeholder = newSWFDummyFontCharacter();
  movie->fontPlaceholders = tulo::growArray(movie->fontPlaceholders, static_cast<size_t>(movie->nFontPlaceholders) + 1);
  movie->fontPlaceholders[movie->nFontPlaceholders++] = placeholder;
  registerPlaceholder(movie, &placeholder->character, filename, name);
  return placeholder;
}

}  // extern "C"

namespace {

// What a file needs before its bytes: pending exports written, the frames
// padded, the end tag appended and every block completed.  Returns the
// header (RECT, rate, frame count, background) and the file's length.  The
// caller holds a LayoutVersionScope of the movie's version: everything
// completed here (clip actions, names, labels, the clips' frames) takes
// the layout of the movie's version, whatever the process-wide setting
// says.
SWFOutput prepareFile(SWFMovie movie, int *swflength) {
  SWFMovie_writeExports(movie);  // when there are any
  while (movie->nFrames < movie->totalFrames) SWFMovie_nextFrame(movie);
  addBlock(movie, newSWFEndBlock());

  SWFBlockList_defineLateDependencies(movie->blockList);
  bindLateTextFonts(movie);
  bindLateTextfieldFonts(movie);
  warnAboutClipsOfOtherVersions(movie);
  const int length = SWFBlockList_completeBlocks(movie->blockList);
  SWFDisplayList_rewindSoundStream(movie->displayList);

  SWFOutput header = buildHeader(movie);
  *swflength = SWFOutput_getLength(header) + length + kPrefixSize;
  return header;
}

void writePrefix(SWFMovie movie, bool compressed, int swflength, SWFByteOutputMethod method, void *data) {
  const uint32_t n = static_cast<uint32_t>(swflength);  // the uncompressed length, prefix included
  const unsigned char prefix[kPrefixSize] = {compressed ? kCompressedSignature : kPlainSignature,
                                             'W',
                                             'S',
                                             movie->version,
                                             static_cast<unsigned char>(n & 0xff),
                                             static_cast<unsigned char>((n >> 8) & 0xff),
                                             static_cast<unsigned char>((n >> 16) & 0xff),
                                             static_cast<unsigned char>((n >> 24) & 0xff)};
  tulo::sendBytes(method, data, prefix, sizeof prefix);
}

}  // namespace

extern "C" {

SWFOutput SWFMovie_toOutput(SWFMovie movie, int level) {
  tulo::LayoutVersionScope layout(movie->version);
  int swflength = 0;
  SWFOutput header = prepareFile(movie, &swflength);

  level = std::clamp(level, kMinLevel, kMaxLevel);
  const bool compressed = level >= 0;
  size_t compresslength = 0;
  SWFOutput file;
  if (compressed) {
    compresslength = std::max<size_t>(static_cast<size_t>(swflength) + swflength / 1000 + 16,
                                      tulo::zlibBound(static_cast<size_t>(swflength)));
    file = newSizedSWFOutput(static_cast<int>(compresslength) + kPrefixSize);
  } else {
    file = newSizedSWFOutput(swflength);
  }

  writePrefix(movie, compressed, swflength, SWFOutputMethod, file);

  SWFOutput target = compressed ? newSizedSWFOutput(swflength - kPrefixSize) : file;
  // Where the bitmaps put their compressed data: stored in the stream, not
  // compressed again.
  std::optional<tulo::StoredRunRecorder> stored;
  if (compressed) stored.emplace(target);
  SWFOutput_writeToMethod(header, SWFOutputMethod, target);
  destroySWFOutput(header);
  SWFBlockList_writeBlocksToMethod(movie->blockList, SWFOutputMethod, target);

  if (compressed) {
    const size_t bodyLength = static_cast<size_t>(SWFOutput_getLength(target));
    const size_t bound = tulo::zlibStoringBound(bodyLength, stored->runs());
    if (bound > compresslength) {
      SWFOutput_checkSize(file, static_cast<int>(bound));
      compresslength = bound;
    }
    compresslength = tulo::zlibCompressStoring(SWFOutput_getBuffer(file) + kPrefixSize, compresslength,
                                               SWFOutput_getBuffer(target), bodyLength, level, stored->runs());
    if (compresslength > 0)
      SWFOutput_truncate(file, static_cast<int>(compresslength) + kPrefixSize);
    else
      SWF_error("compression failed");  // the file then holds the prefix only
    destroySWFOutput(target);
  }
  return file;
}

int SWFMovie_output(SWFMovie movie, SWFByteOutputMethod method, void *data, int level) {
  SWFOutput file = SWFMovie_toOutput(movie, level);
  const int length = SWFOutput_getLength(file);
  SWFOutput_writeToMethod(file, method, data);
  destroySWFOutput(file);
  return length;
}

int SWFMovie_outputRuns(SWFMovie movie, SWFRunOutputMethod method, void *data, int level) {
  if (level < 0) {
    // Uncompressed, the tags go to the sink as they are written, without a
    // copy of the whole file in between.
    tulo::LayoutVersionScope layout(movie->version);
    int swflength = 0;
    SWFOutput header = prepareFile(movie, &swflength);
    tulo::RunSink sink(method, data);
    writePrefix(movie, false, swflength, tulo::RunSink::put, &sink);
    tulo::sendOutput(header, tulo::RunSink::put, &sink, SIZE_MAX);
    destroySWFOutput(header);
    SWFBlockList_writeBlocksToMethod(movie->blockList, tulo::RunSink::put, &sink);
    return swflength;
  }
  SWFOutput file = SWFMovie_toOutput(movie, level);
  const int length = SWFOutput_getLength(file);
  SWFOutput_writeToRunMethod(file, method, data);
  destroySWFOutput(file);
  return length;
}

int SWFMovie_save(SWFMovie movie, const char *filename, int compressionlevel) {
  // The whole file is built before the output file is opened: an error
  // while building, whose default handler ends the process, then leaves no
  // empty or partial file behind.  Writing the bytes reports nothing.
  SWFOutput file = SWFMovie_toOutput(movie, compressionlevel);
  FILE *f = std::fopen(filename, "wb");
  if (!f) {
    destroySWFOutput(file);
    return -1;
  }
  const int count = SWFOutput_getLength(file);
  SWFOutput_writeToRunMethod(file, fileRunOutputMethod, f);
  destroySWFOutput(file);
  // A full disk shows up in the stream's error flag or when the buffered
  // rest is flushed on closing: the file is then incomplete.
  const bool writeFailed = std::ferror(f) != 0;
  const bool closeFailed = std::fclose(f) != 0;
  return (writeFailed || closeFailed) ? -1 : count;
}

}  // extern "C"
