// The SWF5 grammar: the bytecode of every construct, checked byte for byte.
//
// Most rows compile with the constant pool off so that names appear inline:
// "96 03 00 00 78 00" is a push (0x96, length 3) of the string "x" (type 0,
// 78, 0).  Other bytes: 1C GetVariable, 1D SetVariable, 4C Dup, 4D Swap,
// 4E GetMember, 4F SetMember, 17 Pop, 12 Not, 9D If, 99 Jump, 00 End.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "actioncompiler/compile.h"
#include "compiletest.hpp"
#include "testutil.hpp"

using tulotest::compileHex;
using tulotest::compileInlineHex;
using tulotest::MessageCapture;

namespace {

class Swf5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    Tulo_useConstants(1);
  }
  void TearDown() override {
    Tulo_useConstants(1);
    tulotest::resetLibrary();
  }
};

struct Case {
  const char *script;
  const char *hex;
};

// Every branch of the body lands on the start of an action or the end: a
// merged push or a bad offset would put a target inside an action.
::testing::AssertionResult branchesLandOnActions(const std::string &hexText) {
  tulotest::Bytes code = tulotest::fromHex(hexText);
  std::set<size_t> starts;
  std::vector<std::pair<size_t, long>> branches;  // (end of branch, target)
  size_t p = 0;
  while (p < code.size()) {
    starts.insert(p);
    const int op = code[p];
    if (op < 0x80) { ++p; continue; }
    if (p + 3 > code.size()) return ::testing::AssertionFailure() << "truncated action at " << p;
    const size_t length = code[p + 1] | (code[p + 2] << 8);
    if ((op == SWFACTION_BRANCHALWAYS || op == SWFACTION_BRANCHIFTRUE) && length == 2) {
      const int16_t offset = static_cast<int16_t>(code[p + 3] | (code[p + 4] << 8));
      branches.push_back({p + 5, static_cast<long>(p + 5) + offset});
    }
    // Function and with bodies follow their headers, so they are walked too.
    p += 3 + length;
  }
  if (p != code.size()) return ::testing::AssertionFailure() << "last action runs past the end";
  starts.insert(code.size());
  for (const auto &b : branches)
    if (b.second < 0 || !starts.count(static_cast<size_t>(b.second)))
      return ::testing::AssertionFailure() << "branch ending at " << b.first << " lands at " << b.second;
  return ::testing::AssertionSuccess();
}

void expectCases(const Case *cases, size_t n, bool pooled) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].script);
    const std::string got = pooled ? compileHex(cases[i].script) : compileInlineHex(cases[i].script);
    EXPECT_EQ(got, cases[i].hex);
    if (got != "null") {
      EXPECT_TRUE(branchesLandOnActions(got));
    }
  }
}

// --- program and pool ----------------------------------------------------------

const Case kPooled[] = {
  // pool: 88, length 4, count 1, "x"; push: x as index 0 (08 00), int 1
  {"x = 1;", "88 04 00 01 00 78 00 96 07 00 08 00 07 01 00 00 00 1D 00"},
  {"x = x;", "88 04 00 01 00 78 00 96 04 00 08 00 08 00 1C 1D 00"},
  // pool "x", "y": y gets index 1
  {"x = 1; y = 'x';", "88 06 00 02 00 78 00 79 00 96 07 00 08 00 07 01 00 00 00 1D "
                      "96 04 00 08 01 08 00 1D 00"},
  {"", "00"},
};

TEST_F(Swf5Test, ProgramWithPool) { expectCases(kPooled, std::size(kPooled), true); }

const Case kStatements[] = {
  {"x = 1;", "96 08 00 00 78 00 07 01 00 00 00 1D 00"},
  {"{ ; x = 1; }", "96 08 00 00 78 00 07 01 00 00 00 1D 00"},
  {"{}", "00"},
  {";", "00"},
  // functions first, whatever their place: 9B, length 1 + 0 + 5, "f", 0
  // parameters, body of 9 bytes (push 2, Return)
  {"x = 1; function f() { return 2; }",
   "9B 06 00 66 00 00 00 09 00 96 05 00 07 02 00 00 00 3E "
   "96 08 00 00 78 00 07 01 00 00 00 1D 00"},
  // two parameters, empty body
  {"function f(a, b) { }", "9B 0A 00 66 00 02 00 61 00 62 00 00 00 00"},
  {"function f() { return; }", "9B 06 00 66 00 00 00 05 00 96 01 00 03 3E 00"},
  {"var a = 1;", "96 08 00 00 61 00 07 01 00 00 00 3C 00"},
  {"var a;", "96 03 00 00 61 00 41 00"},
  {"var a, b = 2;", "96 03 00 00 61 00 41 96 08 00 00 62 00 07 02 00 00 00 3C 00"},
  // with: 94, length 2, size of the body (13)
  {"with (o) { f(); }",
   "96 03 00 00 6F 00 1C 94 02 00 0D 00 96 08 00 07 00 00 00 00 00 66 00 3D 17 00"},
  // if: test, Not, If over the 13 bytes of f()
  {"if (a) f();",
   "96 03 00 00 61 00 1C 12 9D 02 00 0D 00 96 08 00 07 00 00 00 00 00 66 00 3D 17 00"},
  // if/else: If over g() and the jump (13 + 5), g(), Jump over f() (13), f()
  {"if (a) f(); else g();",
   "96 03 00 00 61 00 1C 9D 02 00 12 00 96 08 00 07 00 00 00 00 00 67 00 3D 17 "
   "99 02 00 0D 00 96 08 00 07 00 00 00 00 00 66 00 3D 17 00"},
  // the else belongs to the inner if, which is 43 bytes long
  {"if (a) if (b) f(); else g();",
   "96 03 00 00 61 00 1C 12 9D 02 00 2B 00 96 03 00 00 62 00 1C 9D 02 00 12 00 "
   "96 08 00 07 00 00 00 00 00 67 00 3D 17 99 02 00 0D 00 "
   "96 08 00 07 00 00 00 00 00 66 00 3D 17 00"},
};

TEST_F(Swf5Test, Statements) { expectCases(kStatements, std::size(kStatements), false); }

const Case kLoops[] = {
  // test (i < 3: 16 bytes), Not, If over the body and the back jump (37 + 5);
  // body: if (i == 1) break; (27 bytes, the break jumps 15 to the end), i++
  // (10); Jump back over the 59 bytes before it and itself: -64
  {"while (i < 3) { if (i == 1) break; i++; }",
   "96 03 00 00 69 00 1C 96 05 00 07 03 00 00 00 48 12 9D 02 00 2A 00 "
   "96 03 00 00 69 00 1C 96 05 00 07 01 00 00 00 49 12 9D 02 00 05 00 99 02 00 0F 00 "
   "96 03 00 00 69 00 4C 1C 50 1D 99 02 00 C0 FF 00"},
  // body x++ (10), test x < 3 (16), If back over 26 + 5: -31
  {"do x++; while (x < 3)",
   "96 03 00 00 78 00 4C 1C 50 1D 96 03 00 00 78 00 1C 96 05 00 07 03 00 00 00 48 "
   "9D 02 00 E1 FF 00"},
  // no test and no update: the body and the back jump
  {"for (;;) { break; }", "99 02 00 05 00 99 02 00 F6 FF 00"},
  {"for (;;) { continue; }", "99 02 00 FB FF 99 02 00 F6 FF 00"},
  // init (12), Jump over the update (10); region: update, test (16), Not,
  // If over f() and the back jump (13 + 5), f(), Jump back -(45 + 5)
  {"for (i = 0; i < 2; i++) f();",
   "96 08 00 00 69 00 07 00 00 00 00 1D 99 02 00 0A 00 96 03 00 00 69 00 4C 1C 50 1D "
   "96 03 00 00 69 00 1C 96 05 00 07 02 00 00 00 48 12 9D 02 00 12 00 "
   "96 08 00 07 00 00 00 00 00 66 00 3D 17 99 02 00 CE FF 00"},
  // Enumerate "o"; test: SetRegister 0, push of type 2, Equals2, If over the
  // body part (30); body: push "k" and r0, SetVariable, the break: drop the
  // names left (push type 2, Equals2, Not, If back -11 until the end
  // marker is gone) and jump to the end; Jump back -(14 + 30)
  {"for (k in o) { break; }",
   "96 03 00 00 6F 00 46 87 01 00 00 96 01 00 02 49 9D 02 00 1E 00 "
   "96 05 00 00 6B 00 04 00 1D 96 01 00 02 49 12 9D 02 00 F5 FF 99 02 00 05 00 "
   "99 02 00 D4 FF 00"},
  // the var form defines a local; an empty body
  {"for (var k in o) {}",
   "96 03 00 00 6F 00 46 87 01 00 00 96 01 00 02 49 9D 02 00 0E 00 "
   "96 05 00 00 6B 00 04 00 3C 99 02 00 E4 FF 00"},
  // a member as the object is evaluated
  {"for (k in o.p) {}",
   "96 03 00 00 6F 00 1C 96 03 00 00 70 00 4E 46 87 01 00 00 96 01 00 02 49 9D 02 00 0E 00 "
   "96 05 00 00 6B 00 04 00 1D 99 02 00 E4 FF 00"},
};

TEST_F(Swf5Test, Loops) { expectCases(kLoops, std::size(kLoops), false); }

// continue fetches the next iteration in every loop kind.
const Case kContinueTargets[] = {
  // do-while: the continue (at 0) jumps to the test at 5
  {"do { continue; } while (a)",
   "99 02 00 00 00 96 03 00 00 61 00 1C 9D 02 00 EF FF 00"},
  // for-in: the continue (ending at 28 of the loop) jumps to the test at 0
  {"for (k in o) { continue; }",
   "96 03 00 00 6F 00 46 87 01 00 00 96 01 00 02 49 9D 02 00 13 00 "
   "96 05 00 00 6B 00 04 00 1D 99 02 00 E4 FF 99 02 00 DF FF 00"},
  // a continue inside a switch drops the switch value and jumps to the
  // loop's test (ending at 42, target 0)
  {"while (a) { switch (x) { case 1: continue; } }",
   "96 03 00 00 61 00 1C 12 9D 02 00 28 00 96 03 00 00 78 00 1C 4C "
   "96 05 00 07 01 00 00 00 49 12 9D 02 00 06 00 17 99 02 00 D6 FF 99 02 00 00 00 17 "
   "99 02 00 CB FF 00"},
};

// Players run a with body as a piece of code of its own, so a break or
// continue leaves the body first: it pushes its kind (1 break, 2 continue)
// and jumps to the body's end; a body that ends normally pushes 0; after
// the with action the kind selects the jump.
const Case kWithExits[] = {
  // body: push 1, Jump +8 to the end, push 0 (21 bytes); after: Dup, push 1,
  // Equals2, Not, If over Pop and the break (+6), Pop, the break (to the
  // loop's end), Pop
  {"while (a) { with (o) { break; } }",
   "96 03 00 00 61 00 1C 12 9D 02 00 3D 00 96 03 00 00 6F 00 1C 94 02 00 15 00 "
   "96 05 00 07 01 00 00 00 99 02 00 08 00 96 05 00 07 00 00 00 00 "
   "4C 96 05 00 07 01 00 00 00 49 12 9D 02 00 06 00 17 99 02 00 06 00 17 "
   "99 02 00 B6 FF 00"},
  // the continue jumps from 68 back to the loop's test at 0
  {"while (a) { with (o) { continue; } }",
   "96 03 00 00 61 00 1C 12 9D 02 00 3D 00 96 03 00 00 6F 00 1C 94 02 00 15 00 "
   "96 05 00 07 02 00 00 00 99 02 00 08 00 96 05 00 07 00 00 00 00 "
   "4C 96 05 00 07 02 00 00 00 49 12 9D 02 00 06 00 17 99 02 00 BC FF 17 "
   "99 02 00 B6 FF 00"},
};

TEST_F(Swf5Test, ExitsFromWithBodies) { expectCases(kWithExits, std::size(kWithExits), false); }

TEST_F(Swf5Test, ContinueTargets) {
  expectCases(kContinueTargets, std::size(kContinueTargets), false);
}

const Case kSwitches[] = {
  // case 1: Dup, 1, Equals2, Not, If over a() and its jump (13 + 5); a();
  // the case's own break jumps 52 to the final Pop; case 2 falls into
  // default's statements (jump 0 over default's missing test)
  {"switch (x) { case 1: a(); break; case 2: b(); default: c(); }",
   "96 03 00 00 78 00 1C 4C 96 05 00 07 01 00 00 00 49 12 9D 02 00 12 00 "
   "96 08 00 07 00 00 00 00 00 61 00 3D 17 99 02 00 34 00 "
   "4C 96 05 00 07 02 00 00 00 49 12 9D 02 00 12 00 "
   "96 08 00 07 00 00 00 00 00 62 00 3D 17 99 02 00 00 00 "
   "96 08 00 07 00 00 00 00 00 63 00 3D 17 99 02 00 00 00 17 00"},
  // default before other cases: the tests first (each If jumps to its
  // case's statements: 35 - 15, 61 - 30), then a jump to default's (48 -
  // 35), then the statements in source order
  {"switch (x) { case 1: a(); default: b(); case 2: c(); }",
   "96 03 00 00 78 00 1C 4C 96 05 00 07 01 00 00 00 49 9D 02 00 14 00 "
   "4C 96 05 00 07 02 00 00 00 49 9D 02 00 1F 00 99 02 00 0D 00 "
   "96 08 00 07 00 00 00 00 00 61 00 3D 17 "
   "96 08 00 07 00 00 00 00 00 62 00 3D 17 "
   "96 08 00 07 00 00 00 00 00 63 00 3D 17 17 00"},
  // with the cases' own breaks, resolved to the final Pop
  {"switch (x) { default: b(); break; case 2: c(); break; }",
   "96 03 00 00 78 00 1C 4C 96 05 00 07 02 00 00 00 49 9D 02 00 17 00 99 02 00 00 00 "
   "96 08 00 07 00 00 00 00 00 62 00 3D 17 99 02 00 12 00 "
   "96 08 00 07 00 00 00 00 00 63 00 3D 17 99 02 00 00 00 17 00"},
  // a lone break is a break statement, resolved to the Pop
  {"switch (x) { case 1: break; }",
   "96 03 00 00 78 00 1C 4C 96 05 00 07 01 00 00 00 49 12 9D 02 00 05 00 "
   "99 02 00 05 00 99 02 00 00 00 17 00"},
  {"switch (x) { }", "96 03 00 00 78 00 1C 17 00"},
};

TEST_F(Swf5Test, Switches) { expectCases(kSwitches, std::size(kSwitches), false); }

// --- expressions ------------------------------------------------------------------

const Case kExpressions[] = {
  {"x = a + b * c;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 96 03 00 00 63 00 1C "
                     "0C 47 1D 00"},
  {"x = a > b;", "96 06 00 00 78 00 00 62 00 1C 96 03 00 00 61 00 1C 48 1D 00"},
  {"x = a <= b;", "96 06 00 00 78 00 00 62 00 1C 96 03 00 00 61 00 1C 48 12 1D 00"},
  {"x = a >= b;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 48 12 1D 00"},
  {"x = a != b;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 49 12 1D 00"},
  {"x = a % b;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 3F 1D 00"},
  {"x = a >>> b;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 65 1D 00"},
  // a || b: A, Dup, If over Pop and B (7 + 1), Pop, B
  {"x = a || b;", "96 06 00 00 78 00 00 61 00 1C 4C 9D 02 00 08 00 17 96 03 00 00 62 00 1C 1D 00"},
  {"x = a && b;", "96 06 00 00 78 00 00 61 00 1C 4C 12 9D 02 00 08 00 17 96 03 00 00 62 00 1C "
                  "1D 00"},
  // (a || b) && c
  {"x = a || b && c;",
   "96 06 00 00 78 00 00 61 00 1C 4C 9D 02 00 08 00 17 96 03 00 00 62 00 1C "
   "4C 12 9D 02 00 08 00 17 96 03 00 00 63 00 1C 1D 00"},
  // a == (b | c)
  {"x = a == b | c;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 96 03 00 00 63 00 1C "
                      "61 49 1D 00"},
  // p ? a : b: P, If over B and the jump (7 + 5), B, Jump over A (7), A
  {"x = p ? a : b;", "96 06 00 00 78 00 00 70 00 1C 9D 02 00 0C 00 96 03 00 00 62 00 1C "
                     "99 02 00 07 00 96 03 00 00 61 00 1C 1D 00"},
  // (p ? q : r) ? s : t
  {"x = p ? q : r ? s : t;",
   "96 06 00 00 78 00 00 70 00 1C 9D 02 00 0C 00 96 03 00 00 72 00 1C 99 02 00 07 00 "
   "96 03 00 00 71 00 1C 9D 02 00 0C 00 96 03 00 00 74 00 1C 99 02 00 07 00 "
   "96 03 00 00 73 00 1C 1D 00"},
  // -(a instanceof b)
  {"x = -a instanceof b;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 54 "
                           "96 05 00 07 FF FF FF FF 0C 1D 00"},
  // a + (b = c): c, Dup, "b", Swap, SetVariable
  {"x = a + b = c;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 63 00 1C 4C 96 03 00 00 62 00 "
                     "4D 1D 47 1D 00"},
  {"x = -5;", "96 08 00 00 78 00 07 FB FF FF FF 1D 00"},
  {"x = -y;", "96 06 00 00 78 00 00 79 00 1C 96 05 00 07 FF FF FF FF 0C 1D 00"},
  // only a literal directly after the minus is negated in place
  {"x = -(5);", "96 0D 00 00 78 00 07 05 00 00 00 07 FF FF FF FF 0C 1D 00"},
  {"x = - -5;", "96 0D 00 00 78 00 07 FB FF FF FF 07 FF FF FF FF 0C 1D 00"},
  {"x = ~y;", "96 06 00 00 78 00 00 79 00 1C 96 05 00 07 FF FF FF FF 62 1D 00"},
  {"x = !y;", "96 06 00 00 78 00 00 79 00 1C 12 1D 00"},
  // 1.5 = 3FF8000000000000, high word first
  {"x = 1.5;", "96 0C 00 00 78 00 06 00 00 F8 3F 00 00 00 00 1D 00"},
  {"x = -1.5;", "96 0C 00 00 78 00 06 00 00 F8 BF 00 00 00 00 1D 00"},
  {"x = true;", "96 05 00 00 78 00 05 01 1D 00"},
  // null is type 2: type 3 reads as undefined in players
  {"x = null;", "96 04 00 00 78 00 02 1D 00"},
  {"x = 'it\"s';", "96 09 00 00 78 00 00 69 74 22 73 00 1D 00"},
  {"x = a instanceof B;", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 42 00 1C 54 1D 00"},
  // function expression: name "", one parameter "a", body of 8 bytes
  {"x = function (a) { return a; };",
   "96 03 00 00 78 00 9B 07 00 00 01 00 61 00 08 00 96 03 00 00 61 00 1C 3E 1D 00"},
};

TEST_F(Swf5Test, Expressions) { expectCases(kExpressions, std::size(kExpressions), false); }

const Case kObjects[] = {
  {"x = new A;", "96 0B 00 00 78 00 07 00 00 00 00 00 41 00 40 1D 00"},
  {"x = new A(1, 2);", "96 15 00 00 78 00 07 02 00 00 00 07 01 00 00 00 07 02 00 00 00 00 41 00 "
                       "40 1D 00"},
  {"x = [1, 2];", "96 12 00 00 78 00 07 02 00 00 00 07 01 00 00 00 07 02 00 00 00 42 1D 00"},
  {"x = {};", "96 08 00 00 78 00 07 00 00 00 00 43 1D 00"},
  {"x = {a: 1};", "96 10 00 00 78 00 00 61 00 07 01 00 00 00 07 01 00 00 00 43 1D 00"},
  // the inner array's InitArray ends the push; then the pair count
  {"x = {a: 1, b: [2]};",
   "96 18 00 00 78 00 00 61 00 07 01 00 00 00 00 62 00 07 02 00 00 00 07 01 00 00 00 42 "
   "96 05 00 07 02 00 00 00 43 1D 00"},
};

TEST_F(Swf5Test, ObjectsAndArrays) { expectCases(kObjects, std::size(kObjects), false); }

const Case kPlaces[] = {
  {"o.x = 1;", "96 03 00 00 6F 00 1C 96 08 00 00 78 00 07 01 00 00 00 4F 00"},
  {"o[k] = 1;", "96 03 00 00 6F 00 1C 96 03 00 00 6B 00 1C 96 05 00 07 01 00 00 00 4F 00"},
  {"x = y = 1;", "96 08 00 00 78 00 07 01 00 00 00 4C 96 03 00 00 79 00 4D 1D 1D 00"},
  // O, N, V, SetRegister 0, SetMember, push r0
  {"x = o.y = 1;", "96 06 00 00 78 00 00 6F 00 1C 96 08 00 00 79 00 07 01 00 00 00 "
                   "87 01 00 00 4F 96 02 00 04 00 1D 00"},
  {"x += 2;", "96 03 00 00 78 00 4C 1C 96 05 00 07 02 00 00 00 47 1D 00"},
  {"x >>>= 2;", "96 03 00 00 78 00 4C 1C 96 05 00 07 02 00 00 00 65 1D 00"},
  {"o.x += 2;", "96 03 00 00 6F 00 1C 4C 96 03 00 00 78 00 4E 96 05 00 07 02 00 00 00 47 "
                "96 03 00 00 78 00 4D 4F 00"},
  // the key's code comes before the object's
  {"o[k] += 2;", "96 03 00 00 6B 00 1C 96 03 00 00 6F 00 1C 87 01 00 00 4D 4C 96 02 00 04 00 "
                 "4D 4E 96 05 00 07 02 00 00 00 47 4F 00"},
  {"x++;", "96 03 00 00 78 00 4C 1C 50 1D 00"},
  {"--x;", "96 03 00 00 78 00 4C 1C 51 1D 00"},
  {"o.x++;", "96 03 00 00 6F 00 1C 4C 96 03 00 00 78 00 4E 50 96 03 00 00 78 00 4D 4F 00"},
  {"o[k]++;", "96 03 00 00 6B 00 1C 96 03 00 00 6F 00 1C 87 01 00 00 4D 4C 96 02 00 04 00 "
              "4D 4E 50 4F 00"},
  // old value: x, GetVariable, Dup, Increment, x, Swap, SetVariable
  {"y = x++;", "96 06 00 00 79 00 00 78 00 1C 4C 50 96 03 00 00 78 00 4D 1D 1D 00"},
  {"y = ++x;", "96 06 00 00 79 00 00 78 00 1C 50 4C 96 03 00 00 78 00 4D 1D 1D 00"},
  {"y = o.x++;", "96 06 00 00 79 00 00 6F 00 1C 4C 96 03 00 00 78 00 4E 87 01 00 00 4D "
                 "96 05 00 00 78 00 04 00 50 4F 1D 00"},
  {"y = ++o.x;", "96 06 00 00 79 00 00 6F 00 1C 4C 96 03 00 00 78 00 4D 96 03 00 00 78 00 4E "
                 "50 87 01 00 00 4F 96 02 00 04 00 1D 00"},
  {"y = o[k]++;", "96 06 00 00 79 00 00 6B 00 1C 96 03 00 00 6F 00 1C 87 01 00 00 4D 4C "
                  "96 02 00 04 00 4D 4E 87 01 00 00 50 4F 96 02 00 04 00 1D 00"},
};

TEST_F(Swf5Test, Places) { expectCases(kPlaces, std::size(kPlaces), false); }

const Case kCalls[] = {
  // 2 before 1, the count and the name in one push
  {"f(1, 2);", "96 12 00 07 02 00 00 00 07 01 00 00 00 07 02 00 00 00 00 66 00 3D 17 00"},
  {"f();", "96 08 00 07 00 00 00 00 00 66 00 3D 17 00"},
  {"o.m(1);", "96 0D 00 07 01 00 00 00 07 01 00 00 00 00 6F 00 1C 96 03 00 00 6D 00 52 17 00"},
  {"o[k](1);", "96 0D 00 07 01 00 00 00 07 01 00 00 00 00 6F 00 1C 96 03 00 00 6B 00 1C 52 17 00"},
  {"clip.play();", "96 0B 00 07 00 00 00 00 00 63 6C 69 70 00 1C 96 06 00 00 70 6C 61 79 00 "
                   "52 17 00"},
  {"s.substr(1);", "96 0D 00 07 01 00 00 00 07 01 00 00 00 00 73 00 1C "
                   "96 08 00 00 73 75 62 73 74 72 00 52 17 00"},
  {"x = eval(y);", "96 06 00 00 78 00 00 79 00 1C 1C 1D 00"},
  {"x = getTimer();", "96 03 00 00 78 00 34 1D 00"},
  {"x = random(5);", "96 08 00 00 78 00 07 05 00 00 00 30 1D 00"},
  {"x = length(s);", "96 06 00 00 78 00 00 73 00 1C 14 1D 00"},
  {"x = int(s);", "96 06 00 00 78 00 00 73 00 1C 18 1D 00"},
  {"x = ord(s);", "96 06 00 00 78 00 00 73 00 1C 32 1D 00"},
  {"x = chr(s);", "96 06 00 00 78 00 00 73 00 1C 33 1D 00"},
  {"x = typeof(s);", "96 06 00 00 78 00 00 73 00 1C 44 1D 00"},
  {"x = concat(a, b);", "96 06 00 00 78 00 00 61 00 1C 96 03 00 00 62 00 1C 21 1D 00"},
  // substring is an ordinary function outside asm blocks
  {"x = substring(a, 1, 2);",
   "96 10 00 00 78 00 07 02 00 00 00 07 01 00 00 00 00 61 00 1C "
   "96 10 00 07 03 00 00 00 00 73 75 62 73 74 72 69 6E 67 00 3D 1D 00"},
};

TEST_F(Swf5Test, Calls) { expectCases(kCalls, std::size(kCalls), false); }

const Case kBuiltins[] = {
  {"play();", "06 00"},
  {"stop(); nextFrame(); prevFrame(); stopSounds(); toggleQuality();", "07 04 05 09 08 00"},
  {"delete x;", "96 03 00 00 78 00 3B 00"},
  {"delete o.x;", "96 03 00 00 6F 00 1C 96 03 00 00 78 00 3A 00"},
  {"delete o[k];", "96 03 00 00 6F 00 1C 96 03 00 00 6B 00 1C 3A 00"},
  {"trace(x);", "96 03 00 00 78 00 1C 26 00"},
  {"trace({});", "96 05 00 07 00 00 00 00 43 26 00"},
  {"getURL('u', 'w');", "96 06 00 00 75 00 00 77 00 9A 01 00 00 00"},
  {"getURL('u', 'w', 'GET');", "96 06 00 00 75 00 00 77 00 9A 01 00 01 00"},
  {"getURL('u', 'w', 'POST');", "96 06 00 00 75 00 00 77 00 9A 01 00 02 00"},
  {"loadVariables('u', 't');", "96 06 00 00 75 00 00 74 00 9A 01 00 C0 00"},
  {"loadMovie('u', 't', 'GET');", "96 06 00 00 75 00 00 74 00 9A 01 00 41 00"},
  // "_level2" from the integer level
  {"loadMovieNum('u', 2);", "96 0C 00 00 75 00 00 5F 6C 65 76 65 6C 32 00 9A 01 00 00 00"},
  // "_level", the expression, StringAdd
  {"loadVariablesNum('u', n, 'POST');",
   "96 0E 00 00 75 00 00 5F 6C 65 76 65 6C 00 00 6E 00 1C 21 9A 01 00 82 00"},
  {"callFrame(a);", "96 03 00 00 61 00 1C 9E 00 00 00"},
  // depth + 16384 with the old Add
  {"duplicateMovieClip('a', 'b', 1);",
   "96 10 00 00 61 00 00 62 00 07 01 00 00 00 07 00 40 00 00 0A 24 00"},
  {"removeMovieClip(a);", "96 03 00 00 61 00 1C 25 00"},
  {"getURL1('u', 't');", "83 04 00 75 00 74 00 00"},
  {"gotoFrame(0);", "81 02 00 00 00 00"},
  {"gotoFrame(300);", "81 02 00 2C 01 00"},
  {"gotoFrame('a');", "8C 02 00 61 00 00"},
  {"gotoFrame(n + 1);", "96 03 00 00 6E 00 1C 96 05 00 07 01 00 00 00 47 9F 01 00 00 00"},
  {"setTarget('a');", "8B 02 00 61 00 00"},
  {"setTarget(a);", "96 03 00 00 61 00 1C 20 00"},
};

TEST_F(Swf5Test, BuiltinStatements) { expectCases(kBuiltins, std::size(kBuiltins), false); }

// --- the inline assembler ----------------------------------------------------

const Case kAssembler[] = {
  // 2 + 5 + 2 with "a" pooled at index 0
  {"asm { push 'a', 1, r:2 };", "88 04 00 01 00 61 00 96 09 00 08 00 07 01 00 00 00 04 02 00"},
  {"asm { push 1.5 };", "96 09 00 06 00 00 F8 3F 00 00 00 00 00"},
  {"asm { push true, null };", "96 03 00 05 01 02 00"},
  {"asm { dup pop };", "4C 17 00"},
  {"asm { newadd add oldadd };", "47 47 0A 00"},
  {"asm { setregister r:3 };", "87 01 00 03 00"},
  // with, length 2, size 6: a push of length 2 (5 bytes) and GetVariable
  {"asm { with push 'x' getvariable end };",
   "88 04 00 01 00 78 00 94 02 00 06 00 96 02 00 08 00 1C 00"},
  {"asm { push 1 }", "null"},
  {"asm { push -1 };", "null"},
  // labels: an If back to the start, 0 - (8 + 5); a Jump over Pop, 6 - 5
  {"asm { loop: push 1 branchiftrue 'loop' };", "96 05 00 07 01 00 00 00 9D 02 00 F3 FF 00"},
  {"asm { branch 'done' pop done: };", "99 02 00 01 00 17 00"},
  {"asm { branchalways 'b' branch 'b' b: };", "99 02 00 05 00 99 02 00 00 00 00"},
  // each block has labels of its own
  {"asm { a: branch 'a' }; asm { a: branch 'a' };", "99 02 00 FB FF 99 02 00 FB FF 00"},
};

TEST_F(Swf5Test, Assembler) {
  MessageCapture capture;
  expectCases(kAssembler, std::size(kAssembler), true);
}

// Faults of labels are reported, and the script gives no action.
TEST_F(Swf5Test, AssemblerLabelFaultsGiveNoAction) {
  std::string labels257 = "asm {";
  for (int i = 0; i <= 256; ++i) labels257 += " l" + std::to_string(i) + ":";
  labels257 += " };";
  std::string ints = "1";
  for (int i = 1; i < 6600; ++i) ints += ", 1";  // a push of 33000 bytes
  struct ErrorCase { std::string script; const char *error; };
  const ErrorCase cases[] = {
      {"asm { a: pop a: };", "duplicate assembler label: a"},
      {"asm { branch 'nowhere' };", "undefined assembler label: nowhere"},
      {"asm { a: }; asm { branchiftrue 'a' };", "undefined assembler label: a"},
      {labels257, "too many assembler labels: l256"},
      // the push action is 33003 bytes long
      {"asm { top: push " + ints + " branch 'top' };", "branch offset -33008 does not fit in 16 bits"},
      {"asm { branch 'far' push " + ints + " far: };", "branch offset 33003 does not fit in 16 bits"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.script.substr(0, 40));
    MessageCapture capture;
    EXPECT_EQ(compileHex(c.script.c_str()), "null");
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], c.error);
  }
}

// --- what the language does not accept ------------------------------------------

const char *const kSyntaxErrors[] = {
  "x;",
  "a + 1;",
  "f()();",
  "x = [1, 2].length;",
  "x = new A() + 1;",
  "x = {\"a\": 1};",
  "function f() { function g() {} }",
  "getURL('u', 'w', POST);",
  "x = 1e5;",
  "x = typeof y;",
  "x = (1;",
  "case 1:",
};

TEST_F(Swf5Test, SyntaxErrorsGiveNoAction) {
  for (const char *script : kSyntaxErrors) {
    SCOPED_TRACE(script);
    MessageCapture capture;
    EXPECT_EQ(compileHex(script), "null");
    ASSERT_FALSE(capture.errors().empty());
    EXPECT_NE(capture.errors().back().find("syntax error"), std::string::npos)
        << capture.errors().back();
  }
}

TEST_F(Swf5Test, FunctionExpressionInsideFunctionIsAccepted) {
  EXPECT_EQ(compileInlineHex("function f() { var g = function() {}; }"),
            "9B 06 00 66 00 00 00 0F 00 96 03 00 00 67 00 9B 05 00 00 00 00 00 00 3C 00");
}

// --- the checks of break, continue and return ----------------------------------

// A statement outside the construct it leaves is reported with the line
// and a caret, and the script gives no action.
TEST_F(Swf5Test, ExitsOutsideTheirConstructsAreReportedWithoutAnAction) {
  struct Case { const char *script; const char *error; };
  const Case cases[] = {
      {"return 1;", "\nreturn 1;\n        ^\nLine 1:  Reason: 'return outside function'\n"},
      {"break;", "\nbreak;\n     ^\nLine 1:  Reason: 'break outside switch / loop'\n"},
      {"function f() { continue; }",
       "\nfunction f() { continue;\n                       ^\nLine 1:  Reason: 'continue outside loop'\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    MessageCapture capture;
    EXPECT_EQ(compileInlineHex(c.script), "null");
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], c.error);
  }
}

TEST_F(Swf5Test, ReturnDropsSwitchValuesAndForInNames) {
  const std::string h =
      compileInlineHex("function f() { for (k in o) { switch (k) { case 1: return 0; } } }");
  // the switch value (Pop), the for-in's names (the drop loop), push 0, Return
  EXPECT_NE(h.find("17 96 01 00 02 49 12 9D 02 00 F5 FF 96 05 00 07 00 00 00 00 3E"),
            std::string::npos) << h;
  EXPECT_TRUE(branchesLandOnActions(h));
}

}  // namespace

namespace {

TEST_F(Swf5Test, ContinueFromASwitchInsideAWithDropsTheSwitchValue) {
  const std::string h = compileInlineHex("while (a) { with (o) { switch (x) { case 1: continue; } } }");
  // Pop (the switch value), push 2, the jump to the with body's end
  EXPECT_NE(h.find("17 96 05 00 07 02 00 00 00 99 02 00"), std::string::npos) << h;
  EXPECT_TRUE(branchesLandOnActions(h));
}

}  // namespace

namespace {

TEST_F(Swf5Test, UnknownURLMethodWarnsAndSendsNothing) {
  MessageCapture capture;
  EXPECT_EQ(compileInlineHex("getURL('u', 'w', 'PUT');"), "96 06 00 00 75 00 00 77 00 9A 01 00 00 00");
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0],
            "\ngetURL('u', 'w', 'PUT'"
            "\n                     ^"
            "\nLine 0001:  Reason: 'unknown URL method, the variables are not sent' \n");
  EXPECT_TRUE(capture.errors().empty());
}

}  // namespace
