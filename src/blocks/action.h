/* action.h -- SWFAction: a DoAction block, an output block whose body is
 * compiled action bytecode.  The constructors and destroySWFAction are
 * declared in libtulo.h. */
#ifndef TULO_ACTION_H
#define TULO_ACTION_H
#include "blocks/outputblock.h"

#endif
