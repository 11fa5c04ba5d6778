/* gradient.h -- SWFGradient: up to eight colour stops shared by reference
 * between gradient fill styles, and the GRADIENT / MORPHGRADIENT records. */
#ifndef TULO_GRADIENT_H
#define TULO_GRADIENT_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stops a gradient can hold; the format's limit for these shape tags. */
#define SWF_GRADIENT_MAX_ENTRIES 8

struct gradientEntry {
  byte ratio;  /* position along the gradient, 0..255 */
  byte r, g, b, a;
};

struct SWFGradient_s {
  struct gradientEntry entries[SWF_GRADIENT_MAX_ENTRIES];
  int nGrads;  /* entries in use, in order of addition (never sorted) */
};

#ifdef __cplusplus
}
#endif
#endif
