// morph.cpp -- the DefineMorphShape character.  The morph owns its header
// output and its two shapes, whose block type 0 makes ending them produce
// only the index-width byte and the records.  Body: id, start bounds, end
// bounds, offset of the end edges, morph fill and line style arrays, start
// edges, end edges.
#include "blocks/morph.h"

#include <algorithm>
#include <cstdlib>

#include "blocks/shape.h"
#include "tulo.h"

namespace {

constexpr int kOffsetFieldSize = 4;  // UI32

SWFMorph asMorph(SWFBlock b) { return reinterpret_cast<SWFMorph>(b); }

void destroyMorphHook(SWFBlock b) { destroySWFMorph(asMorph(b)); }

// The inner shapes are no tags of their own: block type 0 suppresses their
// header when they are ended.  Their ids are never written, so a morph made
// when only its own id is left is made without a report.
SWFShape newInnerShape() {
  SWFShape shape = newSWFShapeWithID(SWFCharacter_nextUnwrittenID());
  shape->character.block.type = static_cast<SWFBlocktype>(0);
  shape->inMorph = 1;
  return shape;
}

bool isEdge(const ShapeRecord &record) { return record.type != SHAPERECORD_STATECHANGE; }

int edgeCount(SWFShape shape) {
  return static_cast<int>(std::count_if(shape->records, shape->records + shape->nRecords, isEdge));
}

// Readers pair the two shapes' edges one to one and may refuse a morph whose
// counts differ.  The shorter shape gets edges of length 0 at its last pen
// position, each of the kind of the edge it pairs with, so that the morph
// stays readable; both forms keep their outlines, only the way between them
// is not the one drawn.
void padEdges(SWFShape shorter, SWFShape longer) {
  if (shorter->nRecords > 0 &&
      shorter->records[shorter->nRecords - 1].type == SHAPERECORD_STATECHANGE) {
    // A trailing move or selection would be dropped when the shape is
    // encoded; it must not end up between the edges.
    --shorter->nRecords;  // its payload goes with the shape's other payloads
  }
  int paired = edgeCount(shorter);
  for (int i = 0; i < longer->nRecords; ++i) {
    if (!isEdge(longer->records[i])) continue;
    if (paired > 0) {
      --paired;
      continue;
    }
    newShapeRecord(shorter, longer->records[i].type);  // zeroed: no length
  }
}

}  // namespace

SWFMorph newSWFMorphShape(void) {
  SWFMorph morph = tulo::newRecord<SWFMorph_s>();
  SWFCharacterInit(&morph->character);
  morph->character.block.type = SWF_DEFINEMORPHSHAPE;
  morph->character.block.writeBlock = writeSWFMorphBlockToStream;
  morph->character.block.complete = completeSWFMorphBlock;
  morph->character.block.dtor = destroyMorphHook;
  morph->character.id = SWFCharacter_nextID();
  morph->out = newSWFOutput();
  // Each inner shape draws an id of its own, never written: the next
  // character after a morph gets the morph's id plus 3.
  morph->shape1 = newInnerShape();
  morph->shape2 = newInnerShape();
  SWFShape_setMorphFlag(morph->shape2);
  return morph;
}

SWFShape SWFMorph_getShape1(SWFMorph morph) { return morph->shape1; }

SWFShape SWFMorph_getShape2(SWFMorph morph) { return morph->shape2; }

void destroySWFMorph(SWFMorph morph) {
  if (!morph) return;
  destroySWFShape(morph->shape1);
  destroySWFShape(morph->shape2);
  destroySWFOutput(morph->out);
  destroySWFCharacter(&morph->character);
}

int completeSWFMorphBlock(SWFBlock block) {
  SWFMorph morph = asMorph(block);
  SWFShape start = morph->shape1, end = morph->shape2;
  // Built once; a second call (the hook called directly) measures it again.
  if (SWFOutput_getLength(morph->out) > 0)
    return SWFOutput_getLength(morph->out) + SWFOutput_getLength(SWFShape_getOutput(start)) +
           SWFOutput_getLength(SWFShape_getOutput(end));
  const int startEdges = edgeCount(start), endEdges = edgeCount(end);
  if (startEdges != endEdges) {
    SWF_error("Morph shapes have different edge counts: %i in the start shape, %i in the end "
              "shape",
              startEdges, endEdges);
    if (startEdges < endEdges) padEdges(start, end);
    else padEdges(end, start);
  }
  tulo::encodeShape(start);
  tulo::encodeShape(end);

  SWFOutput out = morph->out;
  SWFOutput_writeUInt16(out, morph->character.id);
  SWFOutput_writeRect(out, SWFCharacter_getBounds(&start->character));
  SWFOutput_byteAlign(out);
  SWFOutput_writeRect(out, SWFCharacter_getBounds(&end->character));
  SWFOutput_byteAlign(out);

  // The offset runs from the end of its own field to the end edges; it is
  // known once the style arrays are written, so it is patched in place.
  const int offsetPos = SWFOutput_getLength(out);
  SWFOutput_writeUInt32(out, 0);

  SWFFillStyle *fills1, *fills2;
  int nFills1, nFills2;
  SWFShape_getFills(start, &fills1, &nFills1);
  SWFShape_getFills(end, &fills2, &nFills2);
  SWFOutput_writeMorphFillStyles(out, fills1, nFills1, fills2, nFills2);

  SWFLineStyle *lines1, *lines2;
  int nLines1, nLines2;
  SWFShape_getLines(start, &lines1, &nLines1);
  SWFShape_getLines(end, &lines2, &nLines2);
  SWFOutput_writeMorphLineStyles(out, lines1, nLines1, lines2, nLines2);
  SWFOutput_byteAlign(out);

  const int startLength = SWFOutput_getLength(SWFShape_getOutput(start));
  const int offset =
      SWFOutput_getLength(out) - offsetPos - kOffsetFieldSize + startLength;
  byte *field = SWFOutput_getBuffer(out) + offsetPos;
  for (int i = 0; i < kOffsetFieldSize; ++i)
    field[i] = static_cast<byte>((static_cast<unsigned>(offset) >> (8 * i)) & 0xFF);

  return SWFOutput_getLength(out) + startLength +
         SWFOutput_getLength(SWFShape_getOutput(end));
}

void writeSWFMorphBlockToStream(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFMorph morph = asMorph(block);
  SWFOutput_writeToMethod(morph->out, method, data);
  SWFOutput_writeToMethod(SWFShape_getOutput(morph->shape1), method, data);
  SWFOutput_writeToMethod(SWFShape_getOutput(morph->shape2), method, data);
}
