// fakecharacter.hpp -- a minimal character for tests of the generic code
// (block lists, display lists, movies) that must not depend on a real
// character kind.  Its tag is DefineShape (code 2) with the body UI16 id,
// then the marker byte 0xAB: "83 00 <id lo> <id hi> AB".
#ifndef TULO_FAKECHARACTER_HPP
#define TULO_FAKECHARACTER_HPP

#include <cstdlib>

extern "C" {
#include "blocks/character.h"
}

namespace tulotest {

struct FakeCharacter {
  SWFCharacter_s character;
  int *destroyed;  // counts destroy-hook calls when not null
};

inline void fakeWrite(SWFBlock b, SWFByteOutputMethod method, void *data) {
  methodWriteUInt16(reinterpret_cast<SWFCharacter>(b)->id, method, data);
  method(0xAB, data);
}

inline int fakeComplete(SWFBlock) { return 3; }

inline void fakeDestroy(SWFBlock b) {
  auto *f = reinterpret_cast<FakeCharacter *>(b);
  if (f->destroyed) ++*f->destroyed;
  destroySWFCharacter(&f->character);
}

// A new fake character with the next id; the caller destroys it with
// destroySWFBlock (or a block list of the right kind does).
inline SWFCharacter newFakeCharacter(SWFBlocktype type = SWF_DEFINESHAPE, int *destroyed = nullptr) {
  auto *f = static_cast<FakeCharacter *>(std::calloc(1, sizeof(FakeCharacter)));
  SWFCharacterInit(&f->character);
  f->character.block.type = type;
  f->character.block.writeBlock = fakeWrite;
  f->character.block.complete = fakeComplete;
  f->character.block.dtor = fakeDestroy;
  f->character.id = SWFCharacter_nextID();
  f->destroyed = destroyed;
  return &f->character;
}

}  // namespace tulotest

#endif
