// dump_actions.cpp -- tulo-dump's action disassembler: the body of DoAction
// and DoInitAction tags, and (through actionDisassembler()) the action
// records of clip actions and buttons.
//
// One action per line: its offset in the file, its name from actions.def and
// its operands:
//
//   0x0015 ConstantPool 2 entries: 0 "x", 1 "f"
//   0x001e Push constant 0 "x", integer 1, string "a", double 0.5, null,
//          undefined, register 0, boolean true, float 1.5
//   0x0030 SetVariable
//   0x0031 If +5 -> 0x003b               offset from the end of the branch
//   0x0036 DefineFunction "f" (a, b) size 12 -> 0x0047   end of the body
//     0x003b ...                         function and with bodies one step deeper
//   0x0047 GetURL2 method GET, target is a clip, load variables
//   0x0048 End
//
// and the actions of versions 6 and 7 that the library does not write:
//
//   0x0050 DefineFunction2 "f" (r1 a, r0 b) registers 3 preload this,global
//          suppress super size 20 -> 0x0070
//   0x0070 Try catch "e" finally: try 8, catch 4, finally 2 -> 0x0083
//
// A DoInitAction tag lists its sprite ("sprite 3") before its actions.
//
// Branch targets and the ends of function and with bodies are checked
// against the action boundaries, since players run a branch into the middle
// of an action without a word.  A fault is marked on its line with
// "(error: ...)" and makes the code malformed (the first one is reported
// through the reader); after an action that runs past the end of the code
// nothing more is decoded.  Code without an End action gets a warning
// (players stop at its end all the same); empty code is no fault.
#include "dump.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dump::byteCount;
using dump::hexOffset;
using dump::quoted;

// --- the action table ---------------------------------------------------------

struct ActionInfo { int code; const char *name; };
constexpr ActionInfo kActions[] = {
  /* code  name */
#define TULO_ACTION(enumerator, code, name) {code, name},
#include "actioncompiler/actions.def"
#undef TULO_ACTION
};

// The codes by their enumerators, for the actions whose operands are decoded.
enum ActionCode : int {
#define TULO_ACTION(enumerator, code, name) enumerator = code,
#include "actioncompiler/actions.def"
#undef TULO_ACTION
};

// Codes from 0x80 on are followed by a 16-bit payload length.
constexpr int kFirstLongAction = 0x80;
constexpr size_t kLongHeaderSize = 3;  // code, 16-bit length

const char *actionName(int code) {
  for (const ActionInfo &a : kActions)
    if (a.code == code) return a.name;
  return nullptr;
}

// Push value type bytes, as players read them.
//                                   0         1        2       3
constexpr const char *kPushTypes[] = {"string", "float", "null", "undefined",
  /* 4           5          6         7          8           9            */
  "register", "boolean", "double", "integer", "constant", "constant"};
enum : int {
  kPushString = 0, kPushFloat, kPushNull, kPushUndefined, kPushRegister,
  kPushBoolean, kPushDouble, kPushInteger, kPushConstant8, kPushConstant16,
};

// GetURL2 flag byte: the method in the low two bits, then two flags.
constexpr int kGetURL2MethodMask = 0x03;
constexpr int kGetURL2LoadTarget = 0x40;     // the target is a clip, not a window
constexpr int kGetURL2LoadVariables = 0x80;  // load variables, not a movie
constexpr const char *kGetURL2Methods[] = {"none", "GET", "POST", "method 3"};

// DefineFunction2 flags, most significant bit of the first byte first.
constexpr const char *kPreloadFlags[] = {
  /* bit 15    14        13 (suppress)  12        11 (suppress)   10          9 (suppress)  8 */
  "parent", "root", "super", "super", "arguments", "arguments", "this", "this",
};
constexpr bool kSuppresses[] = {false, false, true, false, true, false, true, false};
constexpr int kPreloadGlobal = 0x01;    // bit 0 of the second byte

// Try flag byte.
constexpr int kTryCatchBlock = 0x01;
constexpr int kTryFinallyBlock = 0x02;
constexpr int kTryCatchInRegister = 0x04;

// GotoFrame2 flag byte.
constexpr int kGotoFrame2Play = 0x01;
constexpr int kGotoFrame2SceneBias = 0x02;

// --- printing helpers ---------------------------------------------------------

// The shortest decimal form that reads back as the same double.
std::string number(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (strtod(buf, nullptr) == v) break;
  }
  return buf;
}

// --- the listing --------------------------------------------------------------

struct Listing {
  Listing(const uint8_t *c, size_t n, size_t fileOffset, dump::Context &context)
      : code(c), size(n), base(fileOffset), ctx(context) {}

  const uint8_t *code;   // the whole run of actions
  size_t size;
  size_t base;           // file offset of code[0]
  dump::Context &ctx;
  std::set<size_t> boundaries;  // positions where an action starts, and size
  std::vector<std::string> pool;
  // The function and with bodies around the current action, innermost last.
  struct Body { size_t start, end; };
  std::vector<Body> bodies;
  // The action being decoded, and the first fault found.
  size_t actionPos = 0;
  std::string actionLabel;
  bool malformed = false;
  size_t faultOffset = 0;
  std::string faultMessage;

  std::string at(size_t pos) const { return hexOffset(base + pos); }

  // Records a fault of the current action (described by message, or by what
  // when there is none); returns the mark for the line, " (error: what)".
  std::string fault(const std::string &what, const std::string &message = "") {
    if (!malformed) {
      malformed = true;
      faultOffset = base + actionPos;
      faultMessage = actionLabel + " action: " + (message.empty() ? what : message);
    }
    return " (error: " + what + ")";
  }

  void line(int nesting, const std::string &text) {
    ctx.out << ctx.indent() << std::string(size_t(2 * nesting), ' ') << text << '\n';
  }

  // First pass: where actions start.  Stops at the first action that runs
  // past the end; that one is reported by the second pass.
  void findBoundaries() {
    size_t pos = 0;
    while (pos < size) {
      boundaries.insert(pos);
      int op = code[pos];
      if (op < kFirstLongAction) { ++pos; continue; }
      if (size - pos < kLongHeaderSize) return;
      size_t len = size_t(code[pos + 1] | (code[pos + 2] << 8));
      if (len > size - pos - kLongHeaderSize) return;
      pos += kLongHeaderSize + len;
    }
    boundaries.insert(size);
  }

  // " -> 0x0040", with a complaint when no action starts there, or when the
  // place lies outside the innermost function or with body around the
  // action (a player runs such a body as a piece of its own, so code in it
  // cannot leave it by a branch, nor can a nested body reach past its end).
  std::string target(long pos, const char *what) {
    const std::string offset = hexOffset(size_t(long(base) + pos));
    const std::string s = " -> " + offset;
    if (pos < 0 || size_t(pos) > size)
      return s + fault(std::string(what) + " outside the code",
                       std::string(what) + " " + offset + " outside the code");
    if (!boundaries.count(size_t(pos)))
      return s + fault(std::string(what) + " not on an action boundary",
                       std::string(what) + " " + offset + " not on an action boundary");
    if (!bodies.empty() && (size_t(pos) < bodies.back().start || size_t(pos) > bodies.back().end))
      return s + fault(std::string(what) + " outside the enclosing body",
                       std::string(what) + " " + offset + " outside the enclosing body " +
                           at(bodies.back().start) + ".." + at(bodies.back().end));
    return s;
  }

  std::string pushValue(dump::Reader &r) {
    int type = r.u8();
    std::string name = type < int(sizeof kPushTypes / sizeof *kPushTypes)
                           ? kPushTypes[type] : "type " + std::to_string(type);
    switch (type) {
      case kPushString: return name + " " + quoted(r.str());
      case kPushFloat: {
        uint32_t bits = r.u32();
        float f;
        memcpy(&f, &bits, sizeof f);
        return name + " " + number(double(f));
      }
      case kPushNull:
      case kPushUndefined: return name;
      case kPushRegister: return name + " " + std::to_string(r.u8());
      case kPushBoolean: return name + (r.u8() ? " true" : " false");
      case kPushDouble: {
        // The high half of the IEEE image comes first, each half little-endian.
        uint64_t hi = r.u32();
        uint64_t lo = r.u32();
        uint64_t bits = (hi << 32) | lo;
        double d;
        memcpy(&d, &bits, sizeof d);
        return name + " " + number(d);
      }
      case kPushInteger: return name + " " + std::to_string(int32_t(r.u32()));
      case kPushConstant8:
      case kPushConstant16: {
        unsigned index = type == kPushConstant8 ? r.u8() : r.u16();
        std::string s = name + " " + std::to_string(index);
        if (index < pool.size()) return s + " " + quoted(pool[index]);
        return s + fault("not in the constant pool",
                         "constant " + std::to_string(index) + " not in the constant pool");
      }
      default:
        r.bytes(r.remaining());
        return fault("unknown push type " + std::to_string(type)).substr(1);
    }
  }

  // Decodes the operands of a long action; p reads exactly its payload.
  // bodyEnd receives the end of a function or with body, when there is one.
  std::string operands(int op, dump::Reader &p, size_t payloadEnd, size_t *bodyEnd) {
    std::ostringstream s;
    switch (op) {
      case SWFACTION_GOTOFRAME: s << " " << p.u16(); break;
      case SWFACTION_GETURL: {
        std::string url = p.str();
        std::string target = p.str();
        s << " " << quoted(url) << " " << quoted(target);
        break;
      }
      case SWFACTION_SETREGISTER: s << " " << int(p.u8()); break;
      case SWFACTION_CONSTANTPOOL: {
        pool.clear();
        unsigned n = p.u16();
        s << " " << n << (n == 1 ? " entry" : " entries");
        for (unsigned i = 0; i < n && p.ok(); ++i) {
          pool.push_back(p.str());
          if (p.ok()) s << (i ? ", " : ": ") << i << " " << quoted(pool.back());
        }
        break;
      }
      case SWFACTION_WAITFORFRAME: {
        unsigned frame = p.u16();
        s << " frame " << frame << " skip " << int(p.u8());
        break;
      }
      case SWFACTION_WAITFORFRAMEEXPRESSION: s << " skip " << int(p.u8()); break;
      case SWFACTION_SETTARGET:
      case SWFACTION_GOTOLABEL: s << " " << quoted(p.str()); break;
      case SWFACTION_WITH: {
        unsigned n = p.u16();
        *bodyEnd = payloadEnd + n;
        s << " size " << n << target(long(*bodyEnd), "end of the body");
        break;
      }
      case SWFACTION_PUSHDATA: {
        const char *sep = " ";
        while (!p.atEnd() && p.ok()) {
          std::string v = pushValue(p);
          if (!p.ok()) break;
          s << sep << v;
          sep = ", ";
        }
        break;
      }
      case SWFACTION_BRANCHALWAYS:
      case SWFACTION_BRANCHIFTRUE: {
        int offset = p.s16();
        s << " " << (offset >= 0 ? "+" : "") << offset
          << target(long(payloadEnd) + offset, "target");
        break;
      }
      case SWFACTION_GETURL2: {
        int flags = p.u8();
        s << " method " << kGetURL2Methods[flags & kGetURL2MethodMask];
        if (flags & kGetURL2LoadTarget) s << ", target is a clip";
        if (flags & kGetURL2LoadVariables) s << ", load variables";
        int other = flags & ~(kGetURL2MethodMask | kGetURL2LoadTarget | kGetURL2LoadVariables);
        if (other) s << ", other flag bits " << hexOffset(size_t(other));
        break;
      }
      case SWFACTION_DEFINEFUNCTION: {
        std::string name = p.str();
        unsigned n = p.u16();
        s << " " << quoted(name) << " (";
        for (unsigned i = 0; i < n && p.ok(); ++i) {
          std::string param = p.str();
          if (p.ok()) s << (i ? ", " : "") << param;
        }
        s << ")";
        unsigned codeSize = p.u16();
        if (!p.ok()) break;
        *bodyEnd = payloadEnd + codeSize;
        s << " size " << codeSize << target(long(*bodyEnd), "end of the body");
        break;
      }
      case SWFACTION_DEFINEFUNCTION2: {
        std::string name = p.str();
        unsigned n = p.u16();
        unsigned registers = p.u8();
        unsigned flags = p.u16();
        const unsigned high = flags & 0xFF, low = flags >> 8;   // as stored: first byte, second
        s << " " << quoted(name) << " (";
        for (unsigned i = 0; i < n && p.ok(); ++i) {
          unsigned reg = p.u8();
          std::string param = p.str();
          if (p.ok()) s << (i ? ", " : "") << "r" << reg << " " << param;
        }
        s << ") registers " << registers;
        std::string preload, suppress;
        for (int bit = 0; bit < 8; ++bit) {
          if (!(high & (0x80u >> bit))) continue;
          std::string &list = kSuppresses[bit] ? suppress : preload;
          list += (list.empty() ? "" : ",") + std::string(kPreloadFlags[bit]);
        }
        if (low & kPreloadGlobal) preload += (preload.empty() ? "" : ",") + std::string("global");
        if (!preload.empty()) s << " preload " << preload;
        if (!suppress.empty()) s << " suppress " << suppress;
        unsigned codeSize = p.u16();
        if (!p.ok()) break;
        *bodyEnd = payloadEnd + codeSize;
        s << " size " << codeSize << target(long(*bodyEnd), "end of the body");
        break;
      }
      case SWFACTION_TRY: {
        int flags = p.u8();
        unsigned trySize = p.u16(), catchSize = p.u16(), finallySize = p.u16();
        if (flags & kTryCatchBlock) {
          s << " catch ";
          if (flags & kTryCatchInRegister) s << "register " << int(p.u8());
          else s << quoted(p.str());
        } else if (flags & kTryCatchInRegister) {
          p.u8();
        } else {
          p.str();
        }
        if (flags & kTryFinallyBlock) s << " finally";
        if (!p.ok()) break;
        s << ": try " << trySize << ", catch " << catchSize << ", finally " << finallySize;
        *bodyEnd = payloadEnd + trySize + catchSize + finallySize;
        s << target(long(*bodyEnd), "end of the blocks");
        break;
      }
      case SWFACTION_GOTOEXPRESSION: {
        int flags = p.u8();
        s << ((flags & kGotoFrame2Play) ? " and play" : " and stop");
        if (flags & kGotoFrame2SceneBias) s << ", scene bias " << p.u16();
        break;
      }
      default:
        if (p.remaining()) s << " (" << byteCount(p.remaining()) << ")";
        p.bytes(p.remaining());
        break;
    }
    if (!p.ok()) {
      s << fault("operands truncated");
    } else if (!p.atEnd()) {
      s << fault(byteCount(p.remaining()) + " of the payload unread");
    }
    return s.str();
  }

  // Second pass: the listing.  Stops after an action that runs past the end
  // of the code.
  void print() {
    bool sawEnd = false;
    size_t afterEnd = size;      // where the code after the first End starts
    size_t pos = 0;
    while (pos < size) {
      while (!bodies.empty() && pos >= bodies.back().end) bodies.pop_back();
      int nesting = int(bodies.size());
      int op = code[pos];
      const char *name = actionName(op);
      std::string text = at(pos) + " ";
      if (name) {
        text += name;
      } else {
        char buf[16];
        snprintf(buf, sizeof buf, "Unknown 0x%02x", op);
        text += buf;
      }
      actionPos = pos;
      actionLabel = text.substr(text.find(' ') + 1);
      if (op < kFirstLongAction) {
        line(nesting, text);
        ++pos;
        if (op == SWFACTION_END && bodies.empty() && !sawEnd) {
          sawEnd = true;
          afterEnd = pos;
        }
        continue;
      }
      if (size - pos < kLongHeaderSize) {
        line(nesting, text + fault("action header truncated: " + std::to_string(size - pos) +
                                   " of " + std::to_string(kLongHeaderSize) + " bytes left"));
        return;
      }
      size_t len = size_t(code[pos + 1] | (code[pos + 2] << 8));
      size_t payloadStart = pos + kLongHeaderSize;
      if (len > size - payloadStart) {
        line(nesting, text + fault("length " + std::to_string(len) + " runs " +
                                   byteCount(len - (size - payloadStart)) +
                                   " past the end of the code"));
        return;
      }
      dump::Reader payload(code + payloadStart, len, base + payloadStart);
      size_t bodyEnd = 0;
      text += operands(op, payload, payloadStart + len, &bodyEnd);
      line(nesting, text);
      if (bodyEnd) bodies.push_back({payloadStart + len, bodyEnd});
      pos = payloadStart + len;
    }
    // Players stop at the End action; whatever follows is never run.
    if (afterEnd < size)
      dump::warn(base + afterEnd, byteCount(size - afterEnd) + " of code after the End action");
    if (!sawEnd) dump::warn(base + size, "the code has no End action; players stop at its end");
  }
};

void disassemble(dump::Reader &code, dump::Context &ctx) {
  size_t base = code.fileOffset();
  size_t size = code.remaining();
  if (size == 0) return;   // nothing to run, as players see it
  const uint8_t *bytes = code.bytes(size);
  if (!bytes) return;
  Listing listing(bytes, size, base, ctx);
  listing.findBoundaries();
  listing.print();
  if (listing.malformed) code.failAt(listing.faultOffset, listing.faultMessage);
}

void decodeDoAction(dump::Reader &body, dump::Context &ctx, int) {
  disassemble(body, ctx);
}

// The sprite whose first frame the actions run before, then the actions.
void decodeDoInitAction(dump::Reader &body, dump::Context &ctx, int) {
  const unsigned sprite = body.u16();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "sprite " << sprite << '\n';
  disassemble(body, ctx);
}

enum TagCode : int {
#define TULO_TAG(name, code, isCharacter, alwaysLongHeader) name = code,
#include "blocks/blocktypes.def"
#undef TULO_TAG
};
TULO_DUMP_DECODER(SWF_DOACTION, decodeDoAction);
constexpr int kDoInitAction = 59;
TULO_DUMP_DECODER(kDoInitAction, decodeDoInitAction);

const bool kHookSet = (dump::actionDisassembler() = disassemble, true);

}  // namespace
