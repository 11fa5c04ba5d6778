// browserfont.cpp -- browser (device) fonts: a DefineFont2 tag (code 48)
// without glyphs, whose name the player looks up among its own fonts
// ("_sans", "_serif", "_typewriter" or a system font's name).
//
// Body, 9 bytes plus the name: UI16 id, UI8 flags (0x04 wide codes from
// version 6, else 0), UI8 language 0, UI8 name length, the name, UI16 glyph
// count 0, UI16 code table offset 2 (the offset table is empty, so the code
// table starts right after this field).
//
// The host's record carries the code DefineEditText (37) until it is
// completed: static text and text fields recognise a browser font by it.  A
// movie never writes the host's record: it defines its own copy (same id),
// whose body follows that movie's version, so one browser font serves
// movies of versions 5 and 6 alike and the host's record keeps its code.
#include "blocks/browserfont.h"

#include <cstring>

#include "blocks/outputblock.h"
#include "tulo.h"

namespace {

constexpr byte kWideCodes = 0x04;        // FontFlagsWideCodes
constexpr int kWideCodesVersion = 6;     // version-6 readers expect 16-bit codes
constexpr byte kLanguageCode = 0;
constexpr int kMaxNameLength = 255;      // the name length is one byte
constexpr int kNoGlyphs = 0;
constexpr int kCodeTableOffset = 2;      // counted from the (empty) offset table
constexpr int kFixedBodySize = 9;

SWFBrowserFont asBrowserFont(SWFBlock b) { return reinterpret_cast<SWFBrowserFont>(b); }

void destroyBrowserFontHook(SWFBlock b) { destroySWFBrowserFont(asBrowserFont(b)); }

SWFOutput buildBody(SWFBrowserFont font, int version) {
  const int nameLength = static_cast<int>(std::strlen(font->name));
  SWFOutput out = newSizedSWFOutput(kFixedBodySize + nameLength);
  SWFOutput_writeUInt16(out, font->character.id);
  SWFOutput_writeUInt8(out, version >= kWideCodesVersion ? kWideCodes : 0);
  SWFOutput_writeUInt8(out, kLanguageCode);
  SWFOutput_writeUInt8(out, nameLength);
  SWFOutput_writeBuffer(out, font->name, nameLength);
  SWFOutput_writeUInt16(out, kNoGlyphs);
  SWFOutput_writeUInt16(out, kCodeTableOffset);
  return out;
}

SWFBrowserFont newRecord(int id, const char *name, SWFBrowserFont source) {
  SWFBrowserFont font = tulo::newRecord<SWFBrowserFont_s>();
  SWFCharacterInit(&font->character);
  font->character.id = id;
  font->character.block.type = SWF_DEFINEEDITTEXT;
  font->character.block.writeBlock = writeSWFBrowserFontToMethod;
  font->character.block.complete = completeSWFBrowserFont;
  font->character.block.dtor = destroyBrowserFontHook;
  font->name = tulo::dupString(name);
  font->source = source;
  return font;
}

}  // namespace

extern "C" {

SWFBrowserFont newSWFBrowserFont(const char *name) {
  if (!name) name = "";
  SWFBrowserFont font = newRecord(SWFCharacter_nextID(), name, nullptr);
  if (std::strlen(font->name) > static_cast<size_t>(kMaxNameLength)) {
    SWF_warn("newSWFBrowserFont: a font name holds at most 255 bytes; the name is cut to that");
    font->name[kMaxNameLength] = '\0';
  }
  font->out = buildBody(font, tulo::layoutVersion());
  return font;
}

SWFBrowserFont SWFBrowserFont_newMovieCopy(SWFBrowserFont font) {
  SWFBrowserFont copy = newRecord(font->character.id, font->name, font);
  copy->out = buildBody(copy, tulo::layoutVersion());
  return copy;
}

BOOL SWFBlock_isBrowserFont(SWFBlock block) {
  return block && block->complete == completeSWFBrowserFont && !asBrowserFont(block)->source ? TRUE : FALSE;
}

int completeSWFBrowserFont(SWFBlock block) {
  SWFBrowserFont font = asBrowserFont(block);
  // The version of the movie being written decides the flags.
  destroySWFOutput(font->out);
  font->out = buildBody(font, tulo::layoutVersion());
  tulo::checkUtf8Name("newSWFBrowserFont", "font name", font->name);
  SWFOutput_byteAlign(font->out);
  block->type = SWF_DEFINEFONT2;
  return SWFOutput_getLength(font->out);
}

void writeSWFBrowserFontToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFOutput_writeToMethod(asBrowserFont(block)->out, method, data);
}

void destroySWFBrowserFont(SWFBrowserFont font) {
  if (!font) return;
  if (font->out) destroySWFOutput(font->out);
  free(font->name);
  destroySWFCharacter(&font->character);
}

SWFOutput SWFBrowserFont_getOutput(SWFBrowserFont font) { return font->out; }

}  // extern "C"
