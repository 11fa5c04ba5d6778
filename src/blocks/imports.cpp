// imports.cpp -- the ImportAssets tag and the placeholders of imported
// assets.
//
// ImportAssets body: the file name's bytes and a terminating 0, UI16 number
// of items, then per item in order of registration UI16 id and the name's
// bytes with a terminating 0.  The tag owns its file name and its items; the
// movie that made it owns the tag.
//
// A placeholder is a character without a body: its id is defined by the
// ImportAssets tag it depends on, so completion turns it into
// SWF_UNUSEDBLOCK, which counts 0 bytes and writes nothing.
#include "blocks/imports.h"

#include <cstring>

#include "blocks/method.h"
#include "blocks/outputblock.h"
#include "tulo.h"

namespace {

SWFImportBlock asImportBlock(SWFBlock b) { return reinterpret_cast<SWFImportBlock>(b); }

void destroyImportBlockHook(SWFBlock b) { destroySWFImportBlock(asImportBlock(b)); }

void destroyImportCharacterHook(SWFBlock b) { destroySWFCharacter(reinterpret_cast<SWFCharacter>(b)); }

void writeString(const char *s, SWFByteOutputMethod method, void *data) {
  tulo::sendBytes(method, data, reinterpret_cast<const unsigned char *>(s), std::strlen(s) + 1);
}

void writeBody(SWFImportBlock block, SWFByteOutputMethod method, void *data) {
  writeString(block->filename, method, data);
  methodWriteUInt16(block->nItems, method, data);
  for (importitem *item = block->importlist; item; item = item->next) {
    methodWriteUInt16(item->id, method, data);
    writeString(item->name, method, data);
  }
}

void countByte(int, void *n) { ++*static_cast<int *>(n); }

}  // namespace

extern "C" {

SWFImportBlock newSWFImportBlock(const char *filename) {
  SWFImportBlock block = tulo::newRecord<SWFImportBlock_s>();
  SWFCharacterInit(&block->character);
  SWFBlock b = &block->character.block;
  b->type = SWF_IMPORTASSETS;
  b->writeBlock = writeSWFImportBlockToMethod;
  b->complete = completeSWFImportBlock;
  b->dtor = destroyImportBlockHook;
  block->filename = tulo::dupString(filename ? filename : "");
  block->importlist = nullptr;
  block->last = nullptr;
  block->nItems = 0;
  return block;
}

void SWFImportBlock_addItem(SWFImportBlock block, int id, const char *name) {
  if (block->character.block.completed || block->nItems >= SWF_IMPORT_MAXITEMS) return;
  importitem *item = tulo::newRecord<importitem>();
  item->next = nullptr;
  item->id = id;
  item->name = tulo::dupString(name ? name : "");
  if (block->last)
    block->last->next = item;
  else
    block->importlist = item;
  block->last = item;
  ++block->nItems;
}

const char *SWFImportBlock_getName(SWFImportBlock block, int id) {
  for (importitem *item = block->importlist; item; item = item->next)
    if (item->id == id) return item->name;
  return nullptr;
}

// The names are URLs and export names of another file: written as given,
// but version-6 players read them as UTF-8.
int completeSWFImportBlock(SWFBlock b) {
  SWFImportBlock block = asImportBlock(b);
  tulo::checkUtf8Name("SWFMovie_addImport", "import file name", block->filename);
  for (importitem *item = block->importlist; item; item = item->next)
    tulo::checkUtf8Name("SWFMovie_addImport", "import name", item->name);
  int length = 0;
  writeBody(block, countByte, &length);
  return length;
}

void writeSWFImportBlockToMethod(SWFBlock b, SWFByteOutputMethod method, void *data) {
  writeBody(asImportBlock(b), method, data);
}

void destroySWFImportBlock(SWFImportBlock block) {
  if (!block) return;
  importitem *item = block->importlist;
  while (item) {
    importitem *next = item->next;
    free(item->name);
    free(item);
    item = next;
  }
  free(block->filename);
  destroySWFCharacter(&block->character);
}

// ---- placeholders --------------------------------------------------------

int completeSWFImportCharacter(SWFBlock block) {
  block->type = SWF_UNUSEDBLOCK;
  return -2;  // with the 2-byte header counted on top, 0
}

SWFCharacter newSWFImportCharacter(void) {
  SWFCharacter character = tulo::newRecord<SWFCharacter_s>();
  SWFCharacterInit(character);
  character->id = SWFCharacter_nextID();
  character->block.type = SWF_DEFINESPRITE;
  character->block.complete = completeSWFImportCharacter;
  character->block.dtor = destroyImportCharacterHook;
  return character;
}

BOOL SWFBlock_isImportPlaceholder(SWFBlock block) {
  return block->complete == completeSWFImportCharacter ? TRUE : FALSE;
}

SWFImportBlock SWFImportCharacter_getImportBlock(SWFCharacter placeholder) {
  if (!SWFBlock_isImportPlaceholder(&placeholder->block)) return nullptr;
  for (int i = 0; i < placeholder->nDependencies; ++i) {
    SWFCharacter dependency = placeholder->dependencies[i];
    if (SWFBlock_getType(&dependency->block) == SWF_IMPORTASSETS)
      return reinterpret_cast<SWFImportBlock>(dependency);
  }
  return nullptr;
}

}  // extern "C"
