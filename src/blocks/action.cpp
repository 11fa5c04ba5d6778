// action.cpp -- the DoAction block (SWF_DOACTION): an output block that
// owns the bytecode of a compiled script, ended by an End action.
#include "blocks/action.h"

SWFAction newSWFAction(void) { return newSWFOutputBlock(newSWFOutput(), SWF_DOACTION); }

SWFAction newSWFAction_fromOutput(SWFOutput out) { return newSWFOutputBlock(out, SWF_DOACTION); }

void destroySWFAction(SWFAction action) { destroySWFOutputBlock(action); }
