// character.cpp -- the character record (a block with an id, bounds and the
// characters that must be defined before it) and the id counter.
#include "blocks/character.h"

#include "blocks/imports.h"
#include "blocks/sound.h"
#include "tulo.h"

namespace {
// Tags carry character ids as UI16; 0 is never handed out.
constexpr int kMaxCharacterId = 0xFFFF;
}  // namespace

extern "C" {

int SWFCharacter_nextID(void) {
  // Wrapping would give a second character an id already in use.
  if (SWF_gNumCharacters < 0 || SWF_gNumCharacters >= kMaxCharacterId) {
    SWF_error("No character id is left (ids run from 1 to 65535 until Tulo_init); "
              "the new character has none and is never written");
    return 0;
  }
  return ++SWF_gNumCharacters;
}

int SWFCharacter_nextUnwrittenID(void) {
  if (SWF_gNumCharacters < 0 || SWF_gNumCharacters >= kMaxCharacterId) return 0;
  return ++SWF_gNumCharacters;
}

BOOL SWFBlock_lacksCharacterId(SWFBlock block) {
  return SWFBlock_isCharacter(block) && reinterpret_cast<SWFCharacter>(block)->id == 0;
}

void SWFCharacterInit(SWFCharacter character) {
  SWFBlockInit(&character->block);
  character->id = 0;
  character->bounds = nullptr;
  character->nDependencies = 0;
  character->dependencies = nullptr;
  character->isFinished = 0;
  character->isDependency = 0;
  character->nHeldSounds = 0;
  character->heldSounds = nullptr;
}

void destroySWFCharacter(SWFCharacter character) {
  if (!character) return;
  // The holds on the sounds this character depends on (see appendDependency).
  for (int i = 0; i < character->nHeldSounds; ++i) destroySWFSound(character->heldSounds[i]);
  free(character->heldSounds);
  free(character->dependencies);
  if (character->bounds) destroySWFRect(character->bounds);
  free(character);
}

void SWFCharacter_setID(SWFCharacter character, int id) { character->id = id; }

int SWFCharacter_getID(SWFCharacter character) { return character->id; }

SWFRect SWFCharacter_getBounds(SWFCharacter character) { return character->bounds; }

// A character without bounds (a sound, an empty clip) measures 0.
int SWFCharacter_getScaledWidth(SWFCharacter character) {
  return character->bounds ? SWFRect_getWidth(character->bounds) : 0;
}

int SWFCharacter_getScaledHeight(SWFCharacter character) {
  return character->bounds ? SWFRect_getHeight(character->bounds) : 0;
}

void SWFCharacter_addDependency(SWFCharacter character, SWFCharacter dependency) {
  for (int i = 0; i < character->nDependencies; ++i)
    if (character->dependencies[i] == dependency) return;
  tulo::appendDependency(character, dependency);
}

void SWFCharacter_getDependencyArray(SWFCharacter character, SWFCharacter **deps, int *nDeps) {
  // A morph shape's dependencies are those of its start shape, where its
  // bitmap fills register them.
  const SWFCharacter source =
      (SWFBlock_getType(&character->block) == SWF_DEFINEMORPHSHAPE)
          ? reinterpret_cast<SWFCharacter>(SWFMorph_getShape1(reinterpret_cast<SWFMorph>(character)))
          : character;
  *deps = source->dependencies;
  *nDeps = source->nDependencies;
}

BOOL SWFCharacter_getDependencies(SWFCharacter character, SWFCharacter **depsPtr, int *nDepsPtr) {
  SWFCharacter *source = nullptr;
  int nSource = 0;
  SWFCharacter_getDependencyArray(character, &source, &nSource);
  SWFCharacter *deps = *depsPtr;
  int nDeps = *nDepsPtr;
  bool appended = false;
  for (int i = 0; i < nSource; ++i) {
    SWFCharacter dependency = source[i];
    if (SWFBlock_isDefined(&dependency->block)) continue;
    deps = tulo::growArray(deps, static_cast<size_t>(nDeps) + 1);
    deps[nDeps++] = dependency;
    appended = true;
  }
  if (!appended) return FALSE;
  *depsPtr = deps;
  *nDepsPtr = nDeps;
  return TRUE;
}

void SWFCharacter_setFinished(SWFCharacter character) { character->isFinished = 1; }

BOOL SWFCharacter_isFinished(SWFCharacter character) { return character->isFinished; }

BOOL SWFBlock_isCharacter(SWFBlock block) {
  // Completion turns an import placeholder into SWF_UNUSEDBLOCK; it still
  // stands for a character that later frames and other movies place.
  if (SWFBlock_isImportPlaceholder(block)) return TRUE;
  switch (block->type) {
#define TULO_TAG(name, code, isCharacter, longHeader) \
  case name:                                          \
    return (isCharacter) ? TRUE : FALSE;
#include "blocks/blocktypes.def"
#undef TULO_TAG
    default:
      return FALSE;
  }
}

}  // extern "C"

namespace tulo {

void appendDependency(SWFCharacter character, SWFCharacter dependency) {
  // The array doubles at each power of two from 4 on: its capacity follows
  // from the count, so the record needs no field for it.
  const int n = character->nDependencies;
  constexpr int kFirst = 4;
  if (n == 0 || (n >= kFirst && (n & (n - 1)) == 0))
    character->dependencies = growArray(character->dependencies, static_cast<size_t>(n == 0 ? kFirst : 2 * n));
  character->dependencies[character->nDependencies++] = dependency;
  dependency->isDependency = 1;
  // A clip or button that starts a sound holds it as a movie that defines it
  // does: a movie destroyed before it must not take the sound with it, while
  // the clip can still bring the sound into another movie.
  if (tulo::isSoundBlock(&dependency->block)) {
    SWFSound sound = reinterpret_cast<SWFSound>(dependency);
    character->heldSounds = growArray(character->heldSounds, static_cast<size_t>(character->nHeldSounds) + 1);
    character->heldSounds[character->nHeldSounds++] = sound;
    SWFSound_addHolder(sound);
  }
}

}  // namespace tulo
