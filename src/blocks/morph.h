/* morph.h -- SWFMorph: the DefineMorphShape character, drawn as two shapes
 * that pair their styles index by index. */
#ifndef TULO_MORPH_H
#define TULO_MORPH_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFMorph_s {
  struct SWFCharacter_s character;
  SWFOutput out;    /* body up to the start shape's records, owned */
  SWFShape shape1;  /* start form, owned */
  SWFShape shape2;  /* end form, owned; carries the morph flag */
};

#ifdef __cplusplus
}
#endif
#endif
