// dump_timeline.cpp -- decoders of the timeline's control tags:
// SetBackgroundColor, FrameLabel, PlaceObject, PlaceObject2 (with clip
// actions), RemoveObject, RemoveObject2, Protect, ExportAssets, ImportAssets,
// and DefineSprite with its nested tag list.
#include "dump.hpp"

#include <cstdio>
#include <string>

namespace {

using dump::Context;
using dump::Reader;

// These tag codes are the keys under which the decoders are registered at the end of the file, one
// TULO_DUMP_DECODER line for each.
constexpr int kPlaceObject = 4;
constexpr int kRemoveObject = 5;
constexpr int kSetBackgroundColor = 9;
constexpr int kProtect = 24;
constexpr int kPlaceObject2 = 26;
constexpr int kRemoveObject2 = 28;
constexpr int kDefineSprite = 39;
constexpr int kFrameLabel = 43;
constexpr int kExportAssets = 56;
constexpr int kImportAssets = 57;

// Clip event flags are 32 bits wide from version 6 on, 16 bits before.
constexpr int kWideEventFlagsVersion = 6;
constexpr uint32_t kKeyPressEvent = 1u << 17;   // followed by a key code byte

// Pairs a mask with the word printed for it. flagList walks a table from top to bottom, so the
// order of the rows is the order of the names in the output.
struct FlagName { uint32_t bit; const char *name; };

// PlaceObject2 flag byte.
constexpr FlagName kPlaceFlags[] = {
  /* bit    name          */
  {  0x01, "move"         },
  {  0x02, "character"    },
  {  0x04, "matrix"       },
  {  0x08, "cxform"       },
  {  0x10, "ratio"        },
  {  0x20, "name"         },
  {  0x40, "clipdepth"    },
  {  0x80, "clipactions"  },
};
// The same bits as in kPlaceFlags, and the two must agree: the table only prints the names, while
// these masks decide which fields are read. From 0x02 upwards the bits stand in the order of the
// fields in the tag.
enum : uint32_t {
  kHasMove = 0x01, kHasCharacter = 0x02, kHasMatrix = 0x04, kHasCXform = 0x08,
  kHasRatio = 0x10, kHasName = 0x20, kHasClipDepth = 0x40, kHasClipActions = 0x80,
};

// Clip event flags read as a little-endian integer.
constexpr FlagName kEventFlags[] = {
  /* bit      name             */
  { 1u << 0,  "load"           },
  { 1u << 1,  "enterFrame"     },
  { 1u << 2,  "unload"         },
  { 1u << 3,  "mouseMove"      },
  { 1u << 4,  "mouseDown"      },
  { 1u << 5,  "mouseUp"        },
  { 1u << 6,  "keyDown"        },
  { 1u << 7,  "keyUp"          },
  { 1u << 8,  "data"           },
  { 1u << 9,  "initialize"     },
  { 1u << 10, "press"          },
  { 1u << 11, "release"        },
  { 1u << 12, "releaseOutside" },
  { 1u << 13, "rollOver"       },
  { 1u << 14, "rollOut"        },
  { 1u << 15, "dragOver"       },
  { 1u << 16, "dragOut"        },
  { 1u << 17, "keyPress"       },
  { 1u << 18, "construct"      },
};

// "0x0005 (load,unload)"; digits is the width of the field in hex digits.
template <size_t N>
std::string flagList(uint32_t flags, int digits, const FlagName (&names)[N]) {
  // The longest result is "0x", eight digits and the terminating zero, 11 bytes in all.
  char buf[16];
  snprintf(buf, sizeof buf, "0x%0*x", digits, unsigned(flags));
  std::string s = buf, list;
  for (const FlagName &f : names) {
    // A set bit that has no row in the table gets no name, but it still shows in the hex number.
    if (!(flags & f.bit)) continue;
    list += list.empty() ? "" : ",";
    list += f.name;
  }
  // With no named bit set the parentheses are dropped too, so zero flags in four digits print as
  // "0x0000".
  return list.empty() ? s : s + " (" + list + ")";
}

void decodeSetBackgroundColor(Reader &body, Context &ctx, int) {
  const std::string color = dump::readRGB(body);
  if (body.ok()) ctx.out << ctx.indent() << "color " << color << '\n';
}

// The label, and from version 6 an optional named-anchor byte.
void decodeFrameLabel(Reader &body, Context &ctx, int) {
  const std::string label = body.str();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "label " << dump::quoted(label) << '\n';
  // The anchor is recognised by exactly one byte being left after the label, without a look at the
  // version.
  if (body.remaining() == 1) ctx.out << ctx.indent() << "anchor " << int(body.u8()) << '\n';
}

void decodeRemoveObject(Reader &body, Context &ctx, int) {
  // Declarators in one declaration are initialised from left to right, so id is read before depth.
  // As arguments of a single call the two reads would have no fixed order.
  const unsigned id = body.u16(), depth = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n' << ctx.indent() << "depth " << depth << '\n';
}

void decodeRemoveObject2(Reader &body, Context &ctx, int) {
  const unsigned depth = body.u16();
  if (body.ok()) ctx.out << ctx.indent() << "depth " << depth << '\n';
}

// Id, depth, matrix, and a colour transform without alpha when bytes remain.
void decodePlaceObject(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16(), depth = body.u16();
  const std::string matrix = dump::readMatrix(body);
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n'
          << ctx.indent() << "depth " << depth << '\n'
          << ctx.indent() << "matrix " << matrix << '\n';
  // No flag announces the colour transform, so leftover bytes are the only sign of it. The fields
  // above are already printed by then and stay in the listing if it turns out to be cut short.
  if (body.atEnd()) return;
  const std::string cxform = dump::readCXform(body, false);
  if (body.ok()) ctx.out << ctx.indent() << "cxform " << cxform << '\n';
}

// CLIPACTIONS: reserved UI16, all-events flags, records up to a zero flags
// field.  The record size counts everything after the size field up to the
// next record, the key code of a key-press record included.
void decodeClipActions(Reader &body, Context &ctx) {
  const bool wide = ctx.version >= kWideEventFlagsVersion;
  const int digits = wide ? 8 : 4;
  // The all-events field, the flags of each record and the closing zero go through this one
  // reader, so their widths cannot drift apart: version 5 reads 2 bytes and prints 4 digits,
  // version 6 reads 4 bytes and prints 8.
  auto readFlags = [&]() -> uint32_t { return wide ? body.u32() : body.u16(); };
  const unsigned reserved = body.u16();
  const uint32_t all = readFlags();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "clipactions reserved " << reserved << " events "
          << flagList(all, digits, kEventFlags) << '\n';
  // Gathers the flags of all records for the comparison with the all-events field after the loop.
  uint32_t seen = 0;
  for (;;) {
    const size_t recordOffset = body.fileOffset();
    const uint32_t events = readFlags();
    if (!body.ok()) return;
    // The closing zero has no size field after it, so the loop must end before the size is read.
    if (events == 0) break;
    seen |= events;
    const size_t sizeOffset = body.fileOffset();
    const uint32_t size = body.u32();
    if (!body.ok()) return;
    // The size comes straight from the file and may be any 32-bit value, so it is compared with
    // what is left before a reader of that length is made.
    if (size > body.remaining()) {
      body.failAt(sizeOffset, "clip action record of size " + std::to_string(size) +
                                  " runs past the end of the tag (" +
                                  dump::byteCount(body.remaining()) + " left)");
      return;
    }
    // The record gets a reader of its own, which keeps its code from running into the next record.
    // The next turn of the loop reads from body again and relies on sub having moved it past these
    // bytes.
    Reader record = body.sub(size);
    std::string line = "clipaction events " + flagList(events, digits, kEventFlags) +
                       " size " + std::to_string(size);
    // A 16-bit flags field cannot hold bit 17, so key codes occur only with the wide flags.
    if (wide && (events & kKeyPressEvent)) {
      if (record.atEnd()) {
        body.failAt(sizeOffset, "key-press clip action record of size 0 has no key code");
        return;
      }
      // The key code is taken from the record itself and so counts towards its size: a record of
      // size 5 leaves 4 bytes of actions.
      line += " keycode " + std::to_string(record.u8());
    }
    ctx.out << ctx.indent() << line << '\n';
    // Indents the code below its record line. The depth is put back before the checks that follow,
    // so their early returns leave the indentation as it was.
    ++ctx.depth;
    if (dump::actionDisassembler()) {
      dump::actionDisassembler()(record, ctx);
    } else {
      ctx.out << ctx.indent() << "code " << dump::byteCount(record.remaining()) << '\n';
      // Consumes the bytes that were only counted, or the check for leftover bytes below would
      // reject the record.
      record.bytes(record.remaining());
    }
    --ctx.depth;
    // An error met inside the record is known only to its own reader, so it is handed to body, the
    // reader this function was given.
    if (!record.ok()) {
      body.fail(record);
      return;
    }
    if (!record.atEnd()) {
      body.failAt(record.fileOffset(), "clip action record at offset " +
                                           dump::hexOffset(recordOffset) + " has " +
                                           dump::byteCount(record.remaining()) +
                                           " after its code");
      return;
    }
  }
  ctx.out << ctx.indent() << "clipactions end\n";
  // Reached only when the closing zero was read, so seen is complete. Records with 0x0001 and
  // 0x0004 add up to 0x0005 and match an all-events field of load and unload; any difference is
  // only a warning.
  if (seen != all)
    dump::warn(body.fileOffset(), "the all-events flags " + flagList(all, digits, kEventFlags) +
                                      " differ from the records' " +
                                      flagList(seen, digits, kEventFlags));
}

// The fields carry no marks of their own, so the order of the tests below is the layout of the tag
// and must not change. Flags 0x26, for example, mean an id, a matrix and a name, in that order.
// The move bit has no field and shows only in the flags line.
void decodePlaceObject2(Reader &body, Context &ctx, int) {
  const unsigned flags = body.u8();
  const unsigned depth = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "flags " << flagList(flags, 2, kPlaceFlags) << '\n'
          << ctx.indent() << "depth " << depth << '\n';
  if (flags & kHasCharacter) {
    const unsigned id = body.u16();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "id " << id << '\n';
  }
  if (flags & kHasMatrix) {
    const std::string matrix = dump::readMatrix(body);
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "matrix " << matrix << '\n';
  }
  if (flags & kHasCXform) {
    const std::string cxform = dump::readCXform(body, true);
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "cxform " << cxform << '\n';
  }
  if (flags & kHasRatio) {
    const unsigned ratio = body.u16();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "ratio " << ratio << '\n';
  }
  if (flags & kHasName) {
    const std::string name = body.str();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "name " << dump::quoted(name) << '\n';
  }
  if (flags & kHasClipDepth) {
    const unsigned clipDepth = body.u16();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "clipdepth " << clipDepth << '\n';
  }
  // The clip actions come last, and decodeClipActions reports its errors through body, so nothing
  // needs checking afterwards.
  if (flags & kHasClipActions) decodeClipActions(body, ctx);
}

// Empty, or a password string (MD5), which some writers put behind a
// reserved UI16.
void decodeProtect(Reader &body, Context &ctx, int) {
  if (body.atEnd()) return;
  // Two zero bytes count as the reserved field only if at least one more byte follows for the
  // string. Read as a string, they would give an empty password and hide the real one.
  if (body.remaining() >= 3) {
    // The test runs on a copy, so body still stands at the first byte when the two bytes are not
    // both zero and the string starts there.
    Reader peek = body;
    if (peek.u8() == 0 && peek.u8() == 0) {
      const unsigned reserved = body.u16();
      ctx.out << ctx.indent() << "reserved " << reserved << '\n';
    }
  }
  const std::string password = body.str();
  if (body.ok()) ctx.out << ctx.indent() << "password " << dump::quoted(password) << '\n';
}

void decodeExportAssets(Reader &body, Context &ctx, int) {
  const unsigned count = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "count " << count << '\n';
  for (unsigned i = 0; i < count; ++i) {
    const unsigned id = body.u16();
    const std::string name = body.str();
    // Ends the loop at the first incomplete entry, so a count larger than the tag can hold does no
    // harm; the entries before it are already printed.
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "export id " << id << " name " << dump::quoted(name) << '\n';
  }
}

void decodeImportAssets(Reader &body, Context &ctx, int) {
  const std::string url = body.str();
  const unsigned count = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "url " << dump::quoted(url) << '\n'
          << ctx.indent() << "count " << count << '\n';
  for (unsigned i = 0; i < count; ++i) {
    const unsigned id = body.u16();
    const std::string name = body.str();
    if (!body.ok()) return;
    ctx.out << ctx.indent() << "import id " << id << " name " << dump::quoted(name) << '\n';
    // Makes the id known to later tags: the DefineEditText decoder accepts a font id found in
    // either ctx.fonts or ctx.imported. An entry that could not be read in full is not added.
    ctx.imported.insert(id);
  }
}

// Id, frame count, then the sprite's own tag list one level deeper.
void decodeDefineSprite(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16();
  // Kept for the warning below, which is to point at the frame count and not at the end of the
  // tag.
  const size_t framesOffset = body.fileOffset();
  const unsigned frames = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n' << ctx.indent() << "frames " << frames << '\n';
  Reader tags = body.sub(body.remaining());
  int shown = 0;
  ++ctx.depth;
  const int outerStream = ctx.streamFormat;  // a sprite has a stream of its own
  // The nested tags start without a stream format, and the outer one is restored after dumpTags
  // whether or not it succeeded, so that the tags after the sprite see their own stream again.
  ctx.streamFormat = -1;
  const bool ok = dump::dumpTags(tags, ctx, &shown);
  ctx.streamFormat = outerStream;
  --ctx.depth;
  // Compared only after the nested list was read successfully, since a list broken off early would
  // give a count that means nothing. A frame count of 3 with 2 ShowFrame tags gives the warning.
  if (ok && unsigned(shown) != frames)
    dump::warn(framesOffset, "DefineSprite " + std::to_string(id) + " has frame count " +
                                 std::to_string(frames) + " but " + std::to_string(shown) +
                                 " ShowFrame tags");
}

// Ties each tag code to its decoder; a new decoder needs its constant above and a line here.
// decodeClipActions has no line because it is not a tag of its own and is called by
// decodePlaceObject2.
TULO_DUMP_DECODER(kSetBackgroundColor, decodeSetBackgroundColor);
TULO_DUMP_DECODER(kFrameLabel, decodeFrameLabel);
TULO_DUMP_DECODER(kPlaceObject, decodePlaceObject);
TULO_DUMP_DECODER(kPlaceObject2, decodePlaceObject2);
TULO_DUMP_DECODER(kRemoveObject, decodeRemoveObject);
TULO_DUMP_DECODER(kRemoveObject2, decodeRemoveObject2);
TULO_DUMP_DECODER(kProtect, decodeProtect);
TULO_DUMP_DECODER(kExportAssets, decodeExportAssets);
TULO_DUMP_DECODER(kImportAssets, decodeImportAssets);
TULO_DUMP_DECODER(kDefineSprite, decodeDefineSprite);

}  // namespace
