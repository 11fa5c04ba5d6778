// dump_buttons.cpp -- the decoder of DefineButton2, with its records and
// condition actions (DefineButtonSound is decoded with the sound tags).
//
//   DefineButton2       id N / menu 0|1 / actionoffset N (0 without
//                       actions), then per record
//                         record states 0x0f (up,over,down,hit) id N depth N
//                                matrix [...] cxform ...     (one line)
//                         records end
//                       and per condition action
//                         condition size N conditions 0x0008
//                                   (over-down-to-over-up) [key K]   (one line)
//                           the disassembled actions, one level deeper
//                       The size is the distance to the next condition, 0
//                       for the last; the action offset must point just
//                       behind the records' end byte.
#include "dump.hpp"

#include <cstdio>
#include <string>

namespace {

using dump::Context;
using dump::Reader;

constexpr int kDefineButton2 = 34;

constexpr unsigned kStateBits = 0x0F;
// Version 8 announces a filter list and a blend mode with these record bits;
// before, they are reserved.
constexpr unsigned kFilterListBit = 0x10, kBlendModeBit = 0x20;
constexpr int kFiltersVersion = 8;
constexpr size_t kConditionHeaderSize = 4;  // UI16 size, UI16 conditions
constexpr unsigned kKeyShift = 9;           // key code in bits 9..15
constexpr unsigned kKeyMask = 0x7F;

struct FlagName { unsigned bit; const char *name; };

constexpr FlagName kStates[] = {
  /* bit   name   */
  { 0x01, "up"   },
  { 0x02, "over" },
  { 0x04, "down" },
  { 0x08, "hit"  },
};

// The condition field read as a little-endian UI16, below the key code.
constexpr FlagName kConditions[] = {
  /* bit    name                     */
  { 0x001, "idle-to-over-up"       },
  { 0x002, "over-up-to-idle"       },
  { 0x004, "over-up-to-over-down"  },
  { 0x008, "over-down-to-over-up"  },
  { 0x010, "over-down-to-out-down" },
  { 0x020, "out-down-to-over-down" },
  { 0x040, "out-down-to-idle"      },
  { 0x080, "idle-to-over-down"     },
  { 0x100, "over-down-to-idle"     },
};

// "0x0f (up,over,down,hit)"; digits is the field's width in hex digits.
template <size_t N>
std::string flagList(unsigned flags, int digits, const FlagName (&names)[N]) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%0*x", digits, flags);
  std::string s = buf, list;
  for (const FlagName &f : names) {
    if (!(flags & f.bit)) continue;
    list += list.empty() ? "" : ",";
    list += f.name;
  }
  return list.empty() ? s : s + " (" + list + ")";
}

// The records up to their end byte; false when the body failed.
bool decodeRecords(Reader &body, Context &ctx) {
  for (;;) {
    const size_t recordOffset = body.fileOffset();
    const unsigned flags = body.u8();
    if (!body.ok()) return false;
    if (flags == 0) break;
    if ((flags & (kFilterListBit | kBlendModeBit)) && ctx.version >= kFiltersVersion) {
      body.failAt(recordOffset, "button record with a filter list or blend mode, which is not decoded");
      return false;
    }
    if (flags & ~kStateBits)
      dump::warn(recordOffset, "button record flags " + flagList(flags, 2, kStates) +
                                   " set reserved bits");
    const unsigned id = body.u16(), depth = body.u16();
    const std::string matrix = dump::readMatrix(body);
    const std::string cxform = dump::readCXform(body, true);
    if (!body.ok()) return false;
    ctx.out << ctx.indent() << "record states " << flagList(flags, 2, kStates) << " id " << id << " depth "
            << depth << " matrix " << matrix << " cxform " << cxform << '\n';
    dump::referenceId(ctx, recordOffset, id, "the button record shows");
  }
  ctx.out << ctx.indent() << "records end\n";
  return true;
}

void disassembleInto(Reader &code, Context &ctx) {
  ++ctx.depth;
  if (dump::actionDisassembler()) {
    dump::actionDisassembler()(code, ctx);
  } else {
    ctx.out << ctx.indent() << "code " << dump::byteCount(code.remaining()) << '\n';
    code.bytes(code.remaining());
  }
  --ctx.depth;
}

void decodeConditions(Reader &body, Context &ctx) {
  for (;;) {
    const size_t sizeOffset = body.fileOffset();
    const unsigned size = body.u16(), conditions = body.u16();
    if (!body.ok()) return;
    std::string line = "condition size " + std::to_string(size) + " conditions " +
                       flagList(conditions & ~(kKeyMask << kKeyShift), 4, kConditions);
    if (const unsigned key = (conditions >> kKeyShift) & kKeyMask) line += " key " + std::to_string(key);
    ctx.out << ctx.indent() << line << '\n';
    const bool last = size == 0;
    if (!last && size < kConditionHeaderSize) {
      body.failAt(sizeOffset, "condition action of size " + std::to_string(size) +
                                  " is shorter than its own 4-byte header");
      return;
    }
    const size_t codeSize = last ? body.remaining() : size - kConditionHeaderSize;
    if (codeSize > body.remaining()) {
      body.failAt(sizeOffset, "condition action of size " + std::to_string(size) +
                                  " runs past the end of the tag (" + dump::byteCount(body.remaining()) +
                                  " left after its header)");
      return;
    }
    Reader code = body.sub(codeSize);
    disassembleInto(code, ctx);
    if (!code.ok()) {
      body.fail(code);
      return;
    }
    if (last) return;
  }
}

void decodeDefineButton2(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16(), menu = body.u8();
  const size_t offsetField = body.fileOffset();
  const unsigned actionOffset = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n'
          << ctx.indent() << "menu " << menu << '\n'
          << ctx.indent() << "actionoffset " << actionOffset << '\n';
  if (!decodeRecords(body, ctx)) return;
  if (actionOffset == 0) return;  // bytes after the records are left over
  const size_t recordsEnd = body.fileOffset();
  if (offsetField + actionOffset != recordsEnd) {
    body.failAt(offsetField, "the action offset " + std::to_string(actionOffset) + " points to " +
                                 dump::hexOffset(offsetField + actionOffset) + ", but the records end at " +
                                 dump::hexOffset(recordsEnd) + " (offset " +
                                 std::to_string(recordsEnd - offsetField) + ")");
    return;
  }
  decodeConditions(body, ctx);
}

TULO_DUMP_DECODER(kDefineButton2, decodeDefineButton2);

}  // namespace
