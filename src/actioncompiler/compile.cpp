// compile.cpp -- the bytecode buffer of the script compilers.
//
// Every grammar rule builds a small Buffer and larger constructs append
// buffers to each other.  In the SWF5 dialect consecutive pushed values
// share one push action: a buffer remembers the length field of the push it
// ends with (pushloc) and the next pushed value joins it.  The module also
// runs the constant pool and the stack of control contexts, whose storage
// is part of the compiler's working state (context.h).
#include "actioncompiler/compile.h"

#include <cassert>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "actioncompiler/context.h"
#include "tulo.h"

namespace {

constexpr int kBufferIncrement = 128;   // storage grows in steps of this size
constexpr int kConstantsIncrement = 64; // pool entries added at a time
constexpr int kContextIncrement = 10;   // context entries added at a time
// A pool's entries (with their 0 bytes) must fit the ConstantPool action's
// 16-bit length together with the 16-bit entry count.
constexpr int kMaxConstantBytes = 65533;
constexpr int kOneByteIndexLimit = 256;   // pool indexes written in one byte

// A setting of the process, kept across compilations (Tulo_useConstants).
int gUseConstants = 1;

CompilerContext::Pool &pool() { return compilerContext().pool; }
CompilerContext::Contexts &contexts() { return compilerContext().contexts; }

bool mergesPushes() { return SWF_versionNum > 4; }

int readU16(const byte *p) { return p[0] | (p[1] << 8); }
void writeU16(byte *p, int v) {
  p[0] = static_cast<byte>(v & 0xFF);
  p[1] = static_cast<byte>((v >> 8) & 0xFF);
}

int openPushLength(Buffer out) { return out->pushloc ? readU16(out->pushloc) : 0; }

// Whether n more bytes still fit the 16-bit length of the open push.
bool openPushHasRoom(Buffer out, int n) {
  return out->pushloc && openPushLength(out) + n <= MAX_SIZE16;
}

// One value of type `type` with n data bytes, joined to the open push when
// there is one (SWF5), else in a push of its own.
int writePushValue(Buffer out, int type, const byte *data, int n) {
  const int size = n + 1;
  if (mergesPushes() && openPushHasRoom(out, size)) {
    bufferPatchPushLength(out, size);
    bufferWriteU8(out, type);
    bufferWriteData(out, data, n);
    return size;
  }
  bufferWritePushOp(out);
  bufferWriteS16(out, size);
  bufferWriteU8(out, type);
  bufferWriteData(out, data, n);
  return size + ACTION_HEADER_SIZE;
}

void storeLE32(byte *p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<byte>((v >> (8 * i)) & 0xFF);
}

// The data bytes of an int value, least significant first.
void encodeInt(byte data[4], int i) { storeLE32(data, static_cast<uint32_t>(i)); }

// The data bytes of a double value: the format stores the high 32-bit word
// of the little-endian image first.
void encodeDouble(byte data[8], double d) {
  uint64_t bits;
  memcpy(&bits, &d, sizeof bits);
  storeLE32(data, static_cast<uint32_t>(bits >> 32));
  storeLE32(data + 4, static_cast<uint32_t>(bits & 0xFFFFFFFFu));
}

struct PropertyInfo { const char *name; int index; bool settable; };
constexpr PropertyInfo kProperties[] = {
  /* name            get index  settable */
  {"x",              0,  true},
  {"y",              1,  true},
  {"xscale",         2,  true},
  {"yscale",         3,  true},
  {"currentframe",   4,  false},
  {"totalframes",    5,  false},
  {"alpha",          6,  true},
  {"visible",        7,  true},
  {"width",          8,  false},
  {"height",         9,  false},
  {"rotation",       10, true},
  {"target",         11, false},
  {"framesloaded",   12, false},
  {"name",           13, true},
  {"droptarget",     14, false},
  {"url",            15, false},
  {"quality",        16, true},
  {"focusrect",      17, true},
  {"soundbuftime",   18, true},
};
constexpr const char *kIndexStrings[] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                         "7",  "8",  "9",  "10", "11", "12", "13",
                                         "14", "15", "16", "17", "18"};
// The depth offset of duplicated clips, pushed as a float by the SWF4 dialect.
constexpr float kDuplicateDepthOffset = 16384.0f;

const PropertyInfo *findProperty(char *name) {
  lower(name);
  for (const auto &p : kProperties)
    if (strcmp(p.name, name) == 0) return &p;
  return nullptr;
}

int floatHighHalf(float f) {
  uint32_t bits;
  memcpy(&bits, &f, sizeof bits);
  return static_cast<int>(bits >> 16);
}

int writeRawFloatPush(Buffer out, int highHalf) {
  bufferWriteU8(out, SWFACTION_PUSHDATA);
  bufferWriteS16(out, 5);
  bufferWriteU8(out, PUSH_PROPERTY);
  bufferWriteS16(out, 0);
  bufferWriteS16(out, highHalf);
  return 8;
}

}  // namespace

// --- basic buffer operations ---------------------------------------------

Buffer newBuffer(void) {
  Buffer out = tulo::newRecord<_buffer>();
  out->buffer = tulo::allocArray<byte>(kBufferIncrement);
  out->pos = out->buffer;
  out->buffersize = out->free = kBufferIncrement;
  out->pushloc = nullptr;
  return out;
}

void destroyBuffer(Buffer out) {
  if (!out) return;
  free(out->buffer);
  free(out);
}

int bufferLength(Buffer out) { return out ? static_cast<int>(out->pos - out->buffer) : 0; }

void bufferCheckSize(Buffer out, int bytes) {
  if (bytes <= out->free) return;
  const int grow = ((bytes - out->free - 1) / kBufferIncrement) * kBufferIncrement + kBufferIncrement;
  const std::ptrdiff_t posOffset = out->pos - out->buffer;
  const std::ptrdiff_t pushOffset = out->pushloc ? out->pushloc - out->buffer : -1;
  out->buffer = tulo::growArray(out->buffer, static_cast<size_t>(out->buffersize + grow));
  out->pos = out->buffer + posOffset;
  out->pushloc = pushOffset >= 0 ? out->buffer + pushOffset : nullptr;
  out->buffersize += grow;
  out->free += grow;
}

int bufferWriteU8(Buffer out, int data) {
  bufferCheckSize(out, 1);
  *out->pos++ = static_cast<byte>(data & 0xFF);
  --out->free;
  return 1;
}

int bufferWriteS16(Buffer out, int data) {
  if (data < 0) data += 0x10000;
  bufferWriteU8(out, data & 0xFF);
  bufferWriteU8(out, (data >> 8) & 0xFF);
  return 2;
}

int bufferWriteData(Buffer out, const byte *data, int length) {
  if (length <= 0) return 0;
  bufferCheckSize(out, length);
  memcpy(out->pos, data, static_cast<size_t>(length));
  out->pos += length;
  out->free -= length;
  return length;
}

int bufferWriteHardString(Buffer out, const byte *string, int length) {
  return bufferWriteData(out, string, length);
}

int bufferWriteBuffer(Buffer a, Buffer b) {
  if (!a || !b) return 0;
  const int length = bufferLength(b);
  if (length == 0) return 0;
  bufferWriteData(a, b->buffer, length);
  // A copied push stays open for more values, as it was in b; anything
  // else closes a's push.
  a->pushloc = b->pushloc ? a->pos - (b->pos - b->pushloc) : nullptr;
  return length;
}

int bufferWriteDataAndPush(Buffer a, Buffer b) {
  const byte *data = b->buffer;
  int length = bufferLength(b);
  bool merged = false;
  if (a->pushloc && mergesPushes() && length >= ACTION_HEADER_SIZE &&
      data[0] == SWFACTION_PUSHDATA && openPushHasRoom(a, readU16(data + 1))) {
    bufferPatchPushLength(a, readU16(data + 1));
    data += ACTION_HEADER_SIZE;
    length -= ACTION_HEADER_SIZE;
    merged = true;
  }
  const std::ptrdiff_t aPush = a->pushloc ? a->pushloc - a->buffer : -1;
  bufferWriteData(a, data, length);
  if (merged && b->pushloc == b->buffer + 1)
    a->pushloc = a->buffer + aPush;  // all of b continued a's push
  else if (b->pushloc)
    a->pushloc = a->pos - (b->pos - b->pushloc);
  else
    a->pushloc = nullptr;
  return length;
}

int bufferConcat(Buffer a, Buffer b) {
  if (!a || !b) return 0;
  const int n = bufferWriteDataAndPush(a, b);
  destroyBuffer(b);
  return n;
}

int bufferWriteOp(Buffer out, int opcode) {
  bufferWriteU8(out, opcode);
  out->pushloc = nullptr;
  return 1;
}

int bufferWritePushOp(Buffer out) {
  bufferWriteU8(out, SWFACTION_PUSHDATA);
  out->pushloc = out->pos;
  return 1;
}

void bufferPatchLength(Buffer out, int back) {
  const int length = bufferLength(out);
  assert(back >= 0 && back + 2 <= length);
  if (back < 0 || back + 2 > length) return;
  if (back > MAX_SIZE16) {
    compilerError()("action of %d bytes does not fit in 16 bits", back);
    return;
  }
  writeU16(out->pos - back - 2, back);
}

void bufferPatchPushLength(Buffer out, int len) {
  if (!out->pushloc) {
    compilerError()("problem with bufferPatchPushLength\n");
    return;
  }
  const int length = readU16(out->pushloc) + len;
  if (length > MAX_SIZE16) {
    compilerError()("push of %d bytes does not fit in 16 bits", length);
    return;
  }
  writeU16(out->pushloc, length);
}

void bufferMarkBranchTarget(Buffer out) {
  if (out) out->pushloc = nullptr;
}

void bufferTruncate(Buffer out, int length) {
  const int current = bufferLength(out);
  assert(length >= 0 && length <= current);
  if (length < 0 || length > current) return;
  out->pos = out->buffer + length;
  out->free += current - length;
  out->pushloc = nullptr;
}

int bufferWriteActionHeader(Buffer out, int opcode, int length) {
  bufferWriteOp(out, opcode);
  bufferWriteS16(out, length);
  return ACTION_HEADER_SIZE;
}

int bufferWriteActionU8(Buffer out, int opcode, int value) {
  bufferWriteActionHeader(out, opcode, 1);
  bufferWriteU8(out, value);
  return ACTION_HEADER_SIZE + 1;
}

int bufferWriteActionU16(Buffer out, int opcode, int value) {
  bufferWriteActionHeader(out, opcode, 2);
  bufferWriteS16(out, value);
  return ACTION_HEADER_SIZE + 2;
}

int bufferWriteActionString(Buffer out, int opcode, const char *s) {
  const int n = static_cast<int>(strlen(s)) + 1;
  bufferWriteActionHeader(out, opcode, n);
  bufferWriteHardString(out, reinterpret_cast<const byte *>(s), n);
  return ACTION_HEADER_SIZE + n;
}

int bufferWriteOwnPush(Buffer out, int type, const byte *data, int n) {
  bufferWriteActionHeader(out, SWFACTION_PUSHDATA, n + 1);
  bufferWriteU8(out, type);
  bufferWriteData(out, data, n);
  return ACTION_HEADER_SIZE + n + 1;
}

int bufferWriteValue(Buffer out, int type, const byte *data, int n) {
  bufferWriteU8(out, type);
  bufferWriteData(out, data, n);
  return n + 1;
}

int bufferWriteIntValue(Buffer out, int i) {
  byte data[4];
  encodeInt(data, i);
  return bufferWriteValue(out, PUSH_INT, data, 4);
}

int bufferWriteDoubleValue(Buffer out, double d) {
  byte data[8];
  encodeDouble(data, d);
  return bufferWriteValue(out, PUSH_DOUBLE, data, 8);
}

int bufferFirstPushType(Buffer b) {
  if (bufferLength(b) <= ACTION_HEADER_SIZE || b->buffer[0] != SWFACTION_PUSHDATA) return -1;
  return b->buffer[ACTION_HEADER_SIZE];
}

// --- pushed values -----------------------------------------------------------

int bufferWriteInt(Buffer out, int i) {
  byte data[4];
  encodeInt(data, i);
  return writePushValue(out, PUSH_INT, data, 4);
}

int bufferWriteDouble(Buffer out, double d) {
  byte data[8];
  encodeDouble(data, d);
  return writePushValue(out, PUSH_DOUBLE, data, 8);
}

int bufferWriteNull(Buffer out) { return writePushValue(out, PUSH_NULL, nullptr, 0); }

int bufferWriteNullValue(Buffer out) { return writePushValue(out, PUSH_NULLVALUE, nullptr, 0); }

int bufferWriteBoolean(Buffer out, int val) {
  const byte data = val ? 1 : 0;
  return writePushValue(out, PUSH_BOOLEAN, &data, 1);
}

int bufferWriteRegister(Buffer out, int num) {
  const byte data = static_cast<byte>(num & 0xFF);
  return writePushValue(out, PUSH_REGISTER, &data, 1);
}

int bufferWriteConstantString(Buffer out, const byte *string, int length) {
  if (SWF_versionNum <= 4) return -1;
  const int index = gUseConstants ? addConstant(reinterpret_cast<const char *>(string)) : -1;
  if (index < 0) {
    bufferWriteU8(out, PUSH_STRING);
    bufferWriteHardString(out, string, length);
    return length + 1;
  }
  if (index < kOneByteIndexLimit) {
    bufferWriteU8(out, PUSH_CONSTANT);
    bufferWriteU8(out, index);
    return 2;
  }
  bufferWriteU8(out, PUSH_CONSTANT16);
  bufferWriteS16(out, index);
  return 3;
}

int bufferWriteString(Buffer out, const byte *string, int length) {
  // A value must fit a push action's 16-bit length with its type byte.
  if (length + 1 > MAX_SIZE16) {
    compilerError()("string of %d bytes does not fit in a push action", length - 1);
    string = reinterpret_cast<const byte *>("");
    length = 1;
  }
  if (mergesPushes()) {
    // Room for the value in its largest form: inline with its type byte.
    if (!openPushHasRoom(out, length + 1)) {
      bufferWritePushOp(out);
      bufferWriteS16(out, 0);
    }
    const int n = bufferWriteConstantString(out, string, length);
    bufferPatchPushLength(out, n);
    return n;  // the value's bytes; a push header opened here is not counted
  }
  bufferWriteU8(out, SWFACTION_PUSHDATA);
  bufferWriteS16(out, length + 1);
  bufferWriteU8(out, PUSH_STRING);
  bufferWriteHardString(out, string, length);
  return length + 4;
}

int bufferWriteSetRegister(Buffer out, int num) {
  bufferWriteU8(out, SWFACTION_SETREGISTER);
  bufferWriteS16(out, 1);
  bufferWriteU8(out, num);
  return 4;
}

// --- constant pool --------------------------------------------------------

void Tulo_useConstants(int flag) { gUseConstants = flag != 0; }

namespace {

// A hash index beside the pool: entry text -> index.  The keys view the
// pool's own strings.  The pool is emptied elsewhere too (a new
// compilation), so the index is rebuilt whenever its size disagrees with
// the pool's: entries only ever come through addConstant.
std::unordered_map<std::string_view, int> &poolIndex() {
  static std::unordered_map<std::string_view, int> index;
  return index;
}

std::unordered_map<std::string_view, int> &currentPoolIndex() {
  auto &index = poolIndex();
  if (index.size() != static_cast<size_t>(pool().count)) {
    index.clear();
    for (int i = 0; i < pool().count; ++i) index.emplace(pool().entries[i], i);
  }
  return index;
}

}  // namespace

int addConstant(const char *s) {
  try {
    auto &index = currentPoolIndex();
    const auto found = index.find(std::string_view(s));
    if (found != index.end()) return found->second;
    const int size = static_cast<int>(strlen(s)) + 1;
    if (size + pool().bytes > kMaxConstantBytes) return -1;
    if (pool().count == pool().capacity) {
      pool().capacity += kConstantsIncrement;
      pool().entries = tulo::growArray(pool().entries, static_cast<size_t>(pool().capacity));
    }
    pool().entries[pool().count] = tulo::dupString(s);
    pool().bytes += size;
    index.emplace(pool().entries[pool().count], pool().count);
    return pool().count++;
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
}

int bufferWriteConstants(Buffer out) {
  if (pool().count == 0) return 0;
  bufferWriteU8(out, SWFACTION_CONSTANTPOOL);
  bufferWriteS16(out, 0);  // length, patched below
  bufferWriteS16(out, pool().count);
  int length = 2;
  for (int i = 0; i < pool().count; ++i) {
    const int n = static_cast<int>(strlen(pool().entries[i])) + 1;
    bufferWriteHardString(out, reinterpret_cast<const byte *>(pool().entries[i]), n);
    length += n;
    free(pool().entries[i]);
    pool().entries[i] = nullptr;
  }
  bufferPatchLength(out, length);
  pool().count = 0;
  pool().bytes = 0;
  return length + 3;
}

// --- control contexts -----------------------------------------------------

void addctx(enum ctx val) {
  if (contexts().count == contexts().capacity) {
    contexts().capacity += kContextIncrement;
    contexts().stack = tulo::growArray(contexts().stack, static_cast<size_t>(contexts().capacity));
  }
  contexts().stack[contexts().count++] = val;
}

void delctx(enum ctx val) {
  if (contexts().count <= 0 || contexts().stack[--contexts().count] != val)
    compilerError()("consistency check in delctx");
}

int chkctx(enum ctx val) {
  int pops = 0;
  switch (val) {
    case CTX_FUNCTION:
      for (int i = contexts().count - 1; i >= 0; --i) {
        switch (contexts().stack[i]) {
          case CTX_FUNCTION: return pops;
          case CTX_FOR_IN:
          case CTX_SWITCH: ++pops; break;
          default: break;
        }
      }
      return -1;
    case CTX_BREAK:
      for (int i = contexts().count - 1; i >= 0; --i) {
        switch (contexts().stack[i]) {
          case CTX_SWITCH:
          case CTX_LOOP: return 0;
          case CTX_FOR_IN: return 1;
          case CTX_FUNCTION: return -1;
          default: break;
        }
      }
      return -1;
    case CTX_CONTINUE:
      for (int i = contexts().count - 1; i >= 0; --i) {
        switch (contexts().stack[i]) {
          case CTX_LOOP:
          case CTX_FOR_IN: return 0;
          case CTX_FUNCTION: return -1;
          default: break;
        }
      }
      return -1;
    default:
      return 0;
  }
}

int ctxSwitchesBeforeLoop(void) {
  int switches = 0;
  for (int i = contexts().count - 1; i >= 0; --i) {
    switch (contexts().stack[i]) {
      case CTX_SWITCH: ++switches; break;
      case CTX_LOOP:
      case CTX_FOR_IN: return switches;
      case CTX_FUNCTION: return 0;
      default: break;
    }
  }
  return 0;
}

int bufferWriteForInExit(Buffer out) {
  // loop: push the end marker's type, Equals2, Not, If back to loop: each
  // round drops one value, the last round the end marker itself.
  const int loop = bufferLength(out);
  bufferWriteOwnPush(out, PUSH_NULLVALUE, nullptr, 0);
  bufferWriteOp(out, SWFACTION_NEWEQUALS);
  bufferWriteOp(out, SWFACTION_LOGICALNOT);
  bufferWriteBranchTo(out, SWFACTION_BRANCHIFTRUE, loop);
  return bufferLength(out) - loop;
}

int bufferWriteFunctionExit(Buffer out) {
  if (chkctx(CTX_FUNCTION) < 0) return -1;
  int n = 0;
  for (int i = contexts().count - 1; i >= 0 && contexts().stack[i] != CTX_FUNCTION; --i) {
    if (contexts().stack[i] == CTX_SWITCH) n += bufferWriteOp(out, SWFACTION_POP);
    else if (contexts().stack[i] == CTX_FOR_IN) n += bufferWriteForInExit(out);
  }
  return n;
}

// --- jumps ------------------------------------------------------------------

namespace {
// A branch offset that does not fit its 16-bit field is reported; 0 stands
// in for it (the compilation gives no action then).
int checkedOffset(int offset) {
  if (offset < -0x8000 || offset > 0x7FFF) {
    compilerError()("branch offset %d does not fit in 16 bits", offset);
    return 0;
  }
  return offset;
}
}  // namespace

int bufferWriteBranchOffset(Buffer out, int offset) { return bufferWriteS16(out, checkedOffset(offset)); }

int bufferWriteBranch(Buffer out, int opcode, int offset) {
  bufferWriteActionHeader(out, opcode, 2);
  bufferWriteBranchOffset(out, offset);
  return BRANCH_ACTION_SIZE;
}

int bufferWriteBranchTo(Buffer out, int opcode, int target) {
  return bufferWriteBranch(out, opcode, target - (bufferLength(out) + BRANCH_ACTION_SIZE));
}

int bufferWriteBranchPlaceholder(Buffer out, int opcode) {
  const int branch = bufferLength(out);
  bufferWriteActionHeader(out, opcode, 2);
  bufferWriteS16(out, 0);
  return branch;
}

void bufferPatchBranch(Buffer out, int branch, int target) {
  assert(branch >= 0 && branch + BRANCH_ACTION_SIZE <= bufferLength(out));
  if (branch < 0 || branch + BRANCH_ACTION_SIZE > bufferLength(out)) return;
  const int offset = checkedOffset(target - (branch + BRANCH_ACTION_SIZE));
  writeU16(out->buffer + branch + ACTION_HEADER_SIZE, offset & 0xFFFF);
}

namespace {

// Resolves the pending branches of out whose offset field holds one of the
// markers, each to its target (an offset from the start of out; negative:
// left pending).  Returns for WITH_EXIT_MARKER the kinds of exit seen.
int resolveMarkers(Buffer out, int continueTarget, int breakTarget, int withExitTarget) {
  int exits = 0;
  byte *const start = out->buffer;
  byte *const end = out->pos;
  byte *p = start;
  while (p < end) {
    const int op = *p;
    if (op < 0x80) { ++p; continue; }
    if (end - p < ACTION_HEADER_SIZE) break;
    const int length = readU16(p + 1);
    if (op == SWFACTION_BRANCHALWAYS && length == 2 && end - p >= BRANCH_ACTION_SIZE) {
      const int offset = readU16(p + 3);
      const int after = static_cast<int>(p + BRANCH_ACTION_SIZE - start);
      int target = -1;
      if (offset == CONTINUE_MARKER) {
        target = continueTarget;
      } else if (offset == BREAK_MARKER) {
        target = breakTarget;
      } else if (offset == WITH_EXIT_MARKER && withExitTarget >= 0 && p - start >= 8) {
        // the exit's kind is the integer pushed just before the branch
        exits |= p[-4];
        target = withExitTarget;
      }
      if (target >= 0) {
        int distance = target - after;
        if (distance < -0x8000 || distance > 0x7FFF) {
          compilerError()("branch offset %d does not fit in 16 bits", distance);
          distance = 0;
        }
        writeU16(p + 3, distance & 0xFFFF);
      }
    }
    // Function and with bodies follow their headers, so stepping over the
    // header alone walks into them.
    p += ACTION_HEADER_SIZE + length;
  }
  return exits;
}

}  // namespace

void bufferResolveJumpsTo(Buffer out, int continueTarget, int breakTarget) {
  resolveMarkers(out, continueTarget, breakTarget, -1);
}

int bufferResolveWithExits(Buffer out) {
  return resolveMarkers(out, -1, -1, bufferLength(out));
}

int ctxSwitchesBeforeWith(void) {
  int switches = 0;
  for (int i = contexts().count - 1; i >= 0 && contexts().stack[i] != CTX_WITH; --i)
    if (contexts().stack[i] == CTX_SWITCH) ++switches;
  return switches;
}

int ctxWithBeforeTarget(enum ctx kind) {
  for (int i = contexts().count - 1; i >= 0; --i) {
    switch (contexts().stack[i]) {
      case CTX_WITH: return 1;
      case CTX_SWITCH:
        if (kind == CTX_BREAK) return 0;
        break;
      case CTX_LOOP:
      case CTX_FOR_IN:
      case CTX_FUNCTION: return 0;
      default: break;
    }
  }
  return 0;
}

void bufferResolveJumps(Buffer out) { bufferResolveJumpsTo(out, 0, bufferLength(out)); }

namespace {

void releaseCases(struct switchcases *cases) {
  for (int i = 0; i < cases->count; ++i) {
    destroyBuffer(cases->list[i].cond);
    destroyBuffer(cases->list[i].action);
  }
  free(cases->list);
  cases->list = nullptr;
  cases->count = 0;
}

// Dup, the case value, Equals2 and the branch of a case's test; the test
// of a switch without an inner default adds a Not.
constexpr int kCaseTestSize = 2 + BRANCH_ACTION_SIZE;

// A switch whose default is followed by other cases: first every test in
// order, each branching to its case's statements on a match, then a jump to
// default's statements; the statements follow in source order, so a case
// falls through into the next one as written.
void lowerSwitchWithInnerDefault(Buffer out, struct switchcases *cases, int defaultIndex) {
  const int count = cases->count;
  int testsSize = BRANCH_ACTION_SIZE;  // the jump to default
  for (int i = 0; i < count; ++i)
    if (cases->list[i].cond) testsSize += bufferLength(cases->list[i].cond) + kCaseTestSize;
  int *bodyStart = tulo::allocArray<int>(static_cast<size_t>(count));
  int pos = testsSize;
  for (int i = 0; i < count; ++i) {
    const switchcase &c = cases->list[i];
    bodyStart[i] = pos;
    pos += bufferLength(c.action) + (c.isbreak ? BRANCH_ACTION_SIZE : 0);
  }
  int end = 0;  // end of the tests written so far
  for (int i = 0; i < count; ++i) {
    const switchcase &c = cases->list[i];
    if (!c.cond) continue;
    bufferWriteOp(out, SWFACTION_DUP);
    bufferWriteDataAndPush(out, c.cond);
    bufferWriteOp(out, SWFACTION_NEWEQUALS);
    end += bufferLength(c.cond) + kCaseTestSize;
    bufferWriteBranch(out, SWFACTION_BRANCHIFTRUE, bodyStart[i] - end);
  }
  bufferWriteBranch(out, SWFACTION_BRANCHALWAYS, bodyStart[defaultIndex] - testsSize);
  for (int i = 0; i < count; ++i) {
    const switchcase &c = cases->list[i];
    if (c.action) bufferWriteDataAndPush(out, c.action);
    if (c.isbreak) bufferWriteBranch(out, SWFACTION_BRANCHALWAYS, BREAK_MARKER);
  }
  free(bodyStart);
  releaseCases(cases);
}

}  // namespace

void bufferResolveSwitch(Buffer out, struct switchcases *cases) {
  // Cases after default would never be tested in the form below.
  for (int i = 0; i < cases->count - 1; ++i) {
    if (!cases->list[i].cond) {
      lowerSwitchWithInnerDefault(out, cases, i);
      return;
    }
  }
  const int count = cases->count;
  int *closing = tulo::allocArray<int>(static_cast<size_t>(count));  // each case's closing jump
  for (int i = 0; i < count; ++i) {
    switchcase &c = cases->list[i];
    const bool last = (i == count - 1);
    c.actlen = bufferLength(c.action) + (last ? 0 : BRANCH_ACTION_SIZE);
    if (c.cond) {
      c.condlen = bufferLength(c.cond) + kCaseTestSize + 1;
      bufferWriteOp(out, SWFACTION_DUP);
      bufferWriteDataAndPush(out, c.cond);
      bufferWriteOp(out, SWFACTION_NEWEQUALS);
      bufferWriteOp(out, SWFACTION_LOGICALNOT);
      bufferWriteBranch(out, SWFACTION_BRANCHIFTRUE, c.actlen);
    } else {
      c.condlen = 0;
    }
    if (c.action) bufferWriteDataAndPush(out, c.action);
    if (c.isbreak) {
      closing[i] = bufferLength(out);
      bufferWriteBranch(out, SWFACTION_BRANCHALWAYS, BREAK_MARKER);
    } else {
      closing[i] = bufferWriteBranchPlaceholder(out, SWFACTION_BRANCHALWAYS);
    }
  }
  // Falling out of a case jumps over the next case's test.
  for (int i = 0; i < count - 1; ++i)
    if (!cases->list[i].isbreak)
      bufferPatchBranch(out, closing[i], closing[i] + BRANCH_ACTION_SIZE + cases->list[i + 1].condlen);
  free(closing);
  releaseCases(cases);
}

// --- utilities --------------------------------------------------------------

void checkByteOrder(void) {
  const uint32_t probe = 0x01020304;
  byte first;
  memcpy(&first, &probe, 1);
  compilerContext().byteorder = (first == 1) ? SWF_BIG_ENDIAN : SWF_LITTLE_ENDIAN;
}

char *stringConcat(char *a, char *b) {
  if (!a) return b;
  if (!b) return a;
  const size_t la = strlen(a), lb = strlen(b);
  a = tulo::growArray(a, la + lb + 1);
  memcpy(a + la, b, lb + 1);
  free(b);
  return a;
}

void lower(char *s) {
  for (; *s; ++s) *s = static_cast<char>(tolower(static_cast<unsigned char>(*s)));
}

// --- property tables ------------------------------------------------------------

const char *lookupGetProperty(char *name) {
  const PropertyInfo *p = findProperty(name);
  if (!p) {
    compilerError()("No such property: %s\n", name);
    return "";
  }
  return kIndexStrings[p->index];
}

int bufferWriteGetProperty(Buffer out, char *name) {
  const char *index = lookupGetProperty(name);
  const int n = static_cast<int>(strlen(index));
  bufferWriteU8(out, SWFACTION_PUSHDATA);
  bufferWriteS16(out, n + 2);
  bufferWriteU8(out, PUSH_STRING);
  bufferWriteHardString(out, reinterpret_cast<const byte *>(index), n + 1);
  return n + 5;
}

int lookupSetProperty(char *name) {
  const PropertyInfo *p = findProperty(name);
  if (!p || !p->settable) {
    compilerError()("No such property: %s\n", name);
    return -1;
  }
  return floatHighHalf(static_cast<float>(p->index));
}

int bufferWriteSetProperty(Buffer out, char *name) {
  return writeRawFloatPush(out, lookupSetProperty(name));
}

int bufferWriteWTHITProperty(Buffer out) {
  return writeRawFloatPush(out, floatHighHalf(kDuplicateDepthOffset));
}

// --- compilation state --------------------------------------------------------

int compilerConstantCount(void) { return pool().count; }
int compilerContextDepth(void) { return contexts().count; }
