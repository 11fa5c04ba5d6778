// Scripts of the kind real Flash 5 and 6 projects hold, compiled and
// played: each trace must be what the script means.  And compiled scripts
// whose leftovers on the player's stack would show: a for-in loop left
// early by break or return must drop the names it has not visited, or the
// caller's expression and the enclosing loop read them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "../tools/toolrun.hpp"
#include "player.hpp"
#include "testutil.hpp"

namespace {

// Compiles the script into a version 6 movie of one frame and plays it.
void playScript(const char *script, tuloplayer::PlayResult &played) {
  // ASSERT_NE returns from the function it stands in, which is why this helper is void and hands
  // its result back through `played`. Callers wrap the call in ASSERT_NO_FATAL_FAILURE; without
  // that they would go on and compare an empty result after a failed compile.
  tulotest::resetLibrary();
  SWFMovie movie = newSWFMovieWithVersion(6);
  SWFAction action = compileSWFActionCode(script);
  ASSERT_NE(action, nullptr);
  // From here on the action goes away with the movie: only destroySWFMovie is called below, with
  // no destroySWFAction beside it.
  SWFMovie_add(movie, SWFBLOCK(action));
  SWFMovie_nextFrame(movie);
  // The movie has to be played before it is destroyed. The result holds its own strings, so the
  // caller can read the traces after the movie is gone.
  played = tuloplayer::play(movie, 1, {});
  destroySWFMovie(movie);
}

// Three ways out of a for-in loop. findKey returns from inside the loop in the middle of a
// concatenation, so a name left on the stack would take the place of "x" or of the first result;
// "x" + "a" + "b" + "y" gives "xaby". The inner loop breaks at its first name while the outer one
// still has names to read. g returns from a switch within the loop, in the middle of 1 + 7 * 2 =
// 15.
TEST(CompiledScriptInPlayer, LeavingForInEarlyCleansTheStack) {
  tuloplayer::PlayResult played;
  ASSERT_NO_FATAL_FAILURE(playScript(R"(
      function findKey(obj, want) { for (var q in obj) { if (obj[q] == want) return q; } return "none"; }
      o = {a: 1, b: 2, c: 3};
      trace("x" + findKey(o, 1) + findKey(o, 2) + "y");
      s = "";
      for (k in o) { for (j in o) { break; } s += k; }
      trace(s.length);
      function g() { for (var q in o) { switch (q) { case "b": return 7; } } return 0; }
      trace(1 + g() * 2);)", played));
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  // The second trace is a length and not the text itself, so the test does not depend on the order
  // in which for-in visits a, b and c: three names of one letter each give 3 in any order.
  EXPECT_EQ(played.traces, (std::vector<std::string>{"xaby", "3", "15"}));
}

// Jumps that leave `with` bodies as well as loops. The break at n == 2 goes out of two of them and
// the for-in loop, so n stays 2. In the counting loop i = 1 continues out of a switch and a
// `with`, still reaching i++, and the other rounds append 5 + 0, 5 + 2 and 5 + 3, giving "578". f
// returns p's v from within both a `with` and a for-in loop, giving "r5".
TEST(CompiledScriptInPlayer, LeavingNestedWithBodies) {
  tuloplayer::PlayResult played;
  ASSERT_NO_FATAL_FAILURE(playScript(R"(
      o = {a: 1, b: 2, c: 3};
      p = {v: 5};
      q = {w: 7};
      n = 0;
      for (k in o) { n++; with (p) { with (q) { if (n == 2) break; } } }
      trace(n);
      s = "";
      for (i = 0; i < 4; i++) { with (p) { switch (i) { case 1: continue; default: s += v + i; } } }
      trace(s);
      function f() { for (k in o) { with (p) { return v; } } return 0; }
      trace("r" + f());)", played));
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  EXPECT_EQ(played.traces, (std::vector<std::string>{"2", "578", "r5"}));
}

}  // namespace

namespace {

// --- the language as real scripts write it -----------------------------------
//
// Every script runs in the first frame of a movie of three frames: a clip
// named "clip" stands at (30, 40); frame 2 is labelled "two" and frame 3
// "three", each with the script of the case (none by default).  The movie
// is played for `frames` frames.

struct LanguageCase {
  // variantName builds both the test name and the scratch directory from this, and googletest
  // refuses two parameters with the same name, so each case needs a name of its own.
  const char *name;  // also the test's name: letters and digits
  // Run once for each variant that languageRuns picks, so the text has to mean the same with
  // pooled and with inline strings, and in version 5 too unless minVersion says 6.
  const char *script;
  // Compared whole and in order with what all played frames trace, not just the first. Values are
  // written as the player prints them: `flags & 4 == 4` with flags = 6 is 6 & (4 == 4), that is 6
  // & 1, and traces "0", not "false".
  std::vector<std::string> traces;
  // Compared with the version of each variant in languageRuns: 5 gives a case three runs, 6 gives
  // it two. A number above the highest version in kVariants would give no run at all, and no
  // failure would tell of it.
  int minVersion = 5;   // the first version whose players have the construct
  // This counts frames played, not frames reached. CallAFrame plays one frame and still traces the
  // scripts of frames 2 and 3, because call runs them at once; EnterFrameCounter stops on frame 1
  // and needs five so that its handler can run three times.
  int frames = 1;
  // Must not be null, unlike `warning` and `error`: languageMovie reads the first character to
  // tell whether the frame has a script.
  const char *frame2 = "";
  const char *frame3 = "";
  // Searched for as a part of the player's warnings; one that contains it is enough, and others
  // beside it do no harm to this check. It does not replace the check for clean play, which only
  // `error` does.
  const char *warning = nullptr;  // a warning the player must give
  // Setting this turns the check for clean play into another one: the player must have run, must
  // have given at least one error, and each error must contain this text. The traces are compared
  // in either case.
  const char *error = nullptr;    // what every error the player gives names
};

// googletest finds this through the argument's namespace, so it has to stay in the same one as
// LanguageCase. Without it a failing test would print the bytes of the struct instead of the
// case's name.
void PrintTo(const LanguageCase &c, std::ostream *os) { *os << c.name; }

// Where a script holds the characters )" itself, as PrototypeClass does, its raw string needs a
// delimiter such as R"as(...)as", or the literal would end too early. Scripts with bytes written
// as \x are ordinary literals, and some are split, as in "\xAC" "5": a hex escape takes every hex
// digit that follows, so the 5 would otherwise become part of it. Fields after `traces` are given
// by position, so a case that sets `error` has to fill in all those before it.
const LanguageCase kLanguage[] = {
  // --- built-ins compiled to their own actions ---
  {"SetAndGetProperty",
   R"(setProperty("clip", _x, 100);
      trace(getProperty("clip", _x));
      setProperty(clip, _xscale, 200);
      trace(getProperty(clip, _xscale));
      setProperty("_level0.clip", _visible, false);
      trace(clip._visible);
      trace(getProperty(clip, _name));
      trace(getProperty("clip", "_y"));)",
   {"100", "200", "false", "clip", "40"}},

  {"TargetPathOfClips",
   R"(trace(targetPath(clip));
      trace(targetPath(this));
      trace(targetPath(_root.clip));)",
   {"_level0.clip", "_level0", "_level0.clip"}},

  {"TimerAndVersion",
   R"(start = getTimer();
      trace(typeof start);
      trace(getTimer() >= start);
      version = getVersion();
      trace(typeof version);
      trace(version.indexOf(",") > 0);)",
   {"number", "true", "string", "true"}},

  // call runs the actions of another frame at once, and comes back
  {"CallAFrame",
   R"(trace("before");
      call("two");
      call(3);
      trace("after");)",
   {"before", "frame two", "frame three", "after"}, 5, 1, R"(trace("frame two");)",
   R"(trace("frame three");)"},

  {"GotoAndStop",
   R"(gotoAndStop(3);
      trace("now at " + _currentframe);)",
   {"now at 3", "three"}, 5, 1, "", R"(trace("three");)"},

  // gotoAndPlay goes on playing from the label
  {"GotoAndPlayALabel",
   R"(gotoAndPlay("two");)",
   {"two", "three"}, 5, 2, R"(trace("two");)", R"(trace("three"); stop();)"},

  {"GotoFramesByExpression",
   R"(target = 2;
      gotoAndStop(target + 1);
      trace(_currentframe);
      label = "tw" + "o";
      gotoAndStop(label);
      trace(_currentframe);)",
   {"3", "2"}},

  {"IfFrameLoaded",
   R"(ifFrameLoaded(1) { trace("one"); }
      ifFrameLoaded("three") {
        trace("three");
      }
      n = 2;
      ifFrameLoaded(n) trace("by number");
      trace("done");)",
   {"one", "three", "by number", "done"}},

  {"TellTarget",
   R"(tellTarget("clip") { inside = "set in clip"; }
      trace(clip.inside);
      tellTarget(clip) { myName = _name; }
      trace(clip.myName);
      path = "/clip";
      tellTarget(path) { trace(_name); })",
   {"set in clip", "clip", "clip"}},

  {"DuplicateAndRemoveClips",
   R"(duplicateMovieClip("clip", "copy", 5);
      trace(typeof copy);
      trace(copy._name + " at " + copy._x);
      removeMovieClip("copy");
      trace(typeof copy);
      duplicateMovieClip(clip, "second", 6);
      second.removeMovieClip();
      trace(typeof second);)",
   {"movieclip", "copy at 30", "undefined", "undefined"}},

  // the clip follows the pointer (at 0, 0) inside the rectangle from the
  // next frame on
  {"StartDragInARectangle",
   R"(startDrag("clip", true, 10, 20, 30, 40);)",
   {"10,20", "0,0"}, 5, 3, R"(trace(clip._x + "," + clip._y); stopDrag(); startDrag(clip, true);)",
   R"(trace(clip._x + "," + clip._y); stopDrag(); stop();)"},

  {"QualityAndSounds",
   R"(trace(_quality);
      toggleHighQuality();
      trace(_quality);
      stopAllSounds();
      trace("silent");)",
   {"HIGH", "LOW", "silent"}},

  {"FSCommand",
   R"(fscommand("showmenu", "false");
      cmd = "full";
      fscommand(cmd + "screen", true);
      trace("asked");)",
   {"asked"}, 5, 1, "", "", "Unhandled FSCommand: showmenu"},

  // the player gets the requests to print the first level (as a movie to
  // load, which fails)
  {"Print",
   R"(printNum(0, "bmax");
      printAsBitmapNum(0, "bframe");
      trace("printed");)",
   {"printed"}, 5, 1, "", "", nullptr, "print"},

  // an unloaded clip stays, with nothing loaded in it
  {"UnloadMovie",
   R"(trace(clip._framesloaded > 0);
      unloadMovie("clip");)",
   {"true", "false"}, 5, 2, R"(trace(clip._framesloaded > 0); stop();)"},

  {"NextAndPrevFrame",
   R"(nextFrame();
      trace("left frame 1");)",
   {"left frame 1", "at 2", "at 3", "back at 2"}, 5, 3,
   R"(trace(done ? "back at " + _currentframe : "at " + _currentframe); if (!done) { done = true; nextFrame(); })",
   R"(trace("at 3"); prevFrame();)"},

  // without a window the page opens in the player's own (which the tests
  // do not allow)
  {"GetURLWithoutAWindow",
   R"(getURL("http://example.com/");
      trace("asked");)",
   {"asked"}, 5, 1, "", "", "opening URLs in the current tab"},

  {"StringBuiltins",
   R"(trace(chr(72) + chr(105));
      trace(ord("A"));
      trace(substring("ActionScript", 7, 6));
      trace(int(-2.5));
      trace(int("12.9"));
      trace(length("four"));
      trace(concat("tu", "lo"));)",
   {"Hi", "65", "Script", "-2", "12", "4", "tulo"}},

  {"MultiByteBuiltins",
   R"(trace(mblength("abc"));
      trace(mbsubstring("hello", 2, 3));
      trace(mbchr(65) + mbchr(66));
      trace(mbord("a"));)",
   {"3", "ell", "AB", "97"}},

  // version 6 players count characters of UTF-8 text
  {"MultiByteUnicode",
   "word = \"d\xC3\xA9j\xC3\xA0\";\n"
   "trace(mblength(word));\n"
   "trace(mbsubstring(word, 2, 1));\n"
   "trace(mbord(\"\xC3\xA9\"));",
   {"4", "\xC3\xA9", "233"}, 6},

  {"RandomNumbers",
   R"(ok = true;
      for (i = 0; i < 20; i++) { r = random(6); if (r < 0 || r > 5 || r != int(r)) ok = false; }
      trace(ok);)",
   {"true"}},

  {"SetAndEval",
   R"(set("score", 10);
      trace(score);
      name = "sco" + "re";
      trace(eval(name));
      eval("lives") = 3;
      trace(lives);
      for (i = 1; i <= 2; i++) set("item" + i, i * 10);
      trace(item1 + item2);
      eval("item" + 1)++;
      trace(item1);)",
   {"10", "10", "3", "30", "11"}},

  // --- expressions ---
  {"MembersOfLiterals",
   R"(trace("abc".length);
      trace("hello".toUpperCase());
      trace("a,b,c".split(",").length);
      trace(("x" + "y").length);
      trace([1, 2, 3].length);
      trace([3, 1, 2].sort().join("-"));
      trace(["a", "b"][1]);
      trace({v: 4}.v);
      trace(({w: 5}).w);)",
   {"3", "HELLO", "3", "2", "3", "1-2-3", "b", "4", "5"}},

  {"CallsOfCalls",
   R"(function maker() { return function (v) { return v * 2; }; }
      trace(maker()(21));
      ops = {double: function (v) { return v * 2; }};
      trace(ops.double(5));
      fs = [function () { return "a"; }, function () { return "b"; }];
      trace(fs[1]() + fs[0]());
      (function () { trace("at once"); })();)",
   {"42", "10", "ba", "at once"}},

  {"NewAndItsMembers",
   R"(d = new Date(2000, 0, 15);
      trace(d.getFullYear());
      trace(new Date(2001, 5, 1).getMonth());
      trace(new Array(5).length);
      trace(new Array("x", "y").join("+"));
      trace(typeof new Object());)",
   {"2000", "5", "5", "x+y", "object"}},

  {"NewOfAMember",
   R"(lib = {};
      lib.Point = function (x, y) { this.x = x; this.y = y; };
      p = new lib.Point(3, 4);
      trace(p.x + p.y);
      q = new lib["Point"](1, 2);
      trace(q.y);
      lib.shapes = {Box: function (w) { this.w = w; }};
      trace(new lib.shapes.Box(9).w);)",
   {"7", "2", "9"}},

  {"MembersOfAnyExpression",
   R"(a = null;
      b = {c: "from b"};
      trace((a || b).c);
      trace((1 + 2).toString() + "!");
      pick = function (n) { return n ? {v: "one"} : {v: "zero"}; };
      trace(pick(1).v + pick(0).v);)",
   {"from b", "3!", "onezero"}},

  {"TypeofVoid",
   R"(x = 5;
      trace(typeof x);
      trace(typeof x + "s");
      trace(typeof "s");
      trace(typeof nothing);
      trace(void x);
      trace(typeof void 0);
      f = function () {};
      trace(typeof f);)",
   {"number", "numbers", "string", "undefined", "undefined", "undefined", "function"}},

  {"DeleteNamesMembersElements",
   R"(o = {a: 1, b: 2};
      trace(delete o.a);
      trace(typeof o.a);
      k = "b";
      delete o[k];
      trace(typeof o.b);
      g = 1;
      delete g;
      trace(typeof g);
      o["default"] = 3;
      o["new"] = 4;
      trace(o.default + o.new);
      delete o.default;
      trace(typeof o.default);)",
   {"true", "undefined", "undefined", "undefined", "7", "undefined"}},

  // a delete in a for-in loop: the loop reads no leftover flag as a name
  {"DeleteInALoop",
   R"(o = {a: 1, b: 2, c: 3};
      n = 0;
      for (k in o) { delete o[k]; n++; }
      trace(n);
      left = 0;
      for (k in o) left++;
      trace(left);)",
   {"3", "0"}},

  {"StrictEquality",
   R"(trace(1 === 1);
      trace(1 === "1");
      trace(1 == "1");
      trace(null === undefined);
      trace(null == undefined);
      trace("a" !== "a");
      trace(0 !== false);)",
   {"true", "false", "true", "false", "true", "false", "true"}, 6},

  {"InstanceofInAHierarchy",
   R"(function Animal() {}
      function Dog() {}
      Dog.prototype = new Animal();
      rex = new Dog();
      trace(rex instanceof Dog);
      trace(rex instanceof Animal);
      trace(rex instanceof Array);
      trace([] instanceof Array);)",
   {"true", "true", "false", "true"}, 6},

  {"NumbersWithExponents",
   R"(trace(1e3);
      trace(.5 + .25);
      trace(1.5E-3 * 1000);
      trace(2e-1);
      trace(-.5);
      trace(1E2 + 1);)",
   {"1000", "0.75", "1.5", "0.2", "-0.5", "101"}},

  // the operators bind as in ActionScript: a chain of conditionals picks
  // the first that holds, && before ||, comparisons before the bit
  // operators, & before ^ before |
  {"OperatorPrecedence",
   R"(function sign(n) { return n < 0 ? "minus" : n == 0 ? "zero" : "plus"; }
      trace(sign(-3) + " " + sign(0) + " " + sign(8));
      trace(true || false && false);
      flags = 6;
      trace(flags & 4 == 4);
      trace((flags & 4) == 4);
      trace(1 | 2 ^ 3 & 1);
      trace(+"3" + 4);
      trace(typeof +"5");)",
   {"minus zero plus", "true", "0", "true", "3", "7", "number"}},

  {"CompoundAssignmentsAsValues",
   R"(x = 1;
      y = (x += 4) * 2;
      trace(x + "/" + y);
      o = {n: 10};
      trace(o.n -= 3);
      a = [1];
      trace(a[0] *= 5);
      s = "a";
      trace(s += "b");
      trace(s);)",
   {"5/10", "7", "5", "ab", "ab"}},

  // for-in over members, calls and elements
  {"ForInOverExpressions",
   R"(data = {items: {a: 1, b: 2}};
      s = 0;
      for (k in data.items) s += data.items[k];
      trace(s);
      function get() { return {x: 5}; }
      for (k in get()) trace(k);
      arr = [[9, 8]];
      n = 0;
      for (i in arr[0]) n++;
      trace(n);
      keys = [];
      for (var key in {p: 1, q: 2}) keys.push(key);
      keys.sort();
      trace(keys.join());)",
   {"3", "x", "2", "p,q"}},

  // --- statements ---
  {"WithoutSemicolons",
   "var total = 0\n"
   "var items = [3, 4, 5]\n"
   "for (var i = 0; i < items.length; i++)\n"
   "  total += items[i]\n"
   "trace(total)\n"
   "if (total > 10)\n"
   "  trace(\"big\")\n"
   "else\n"
   "  trace(\"small\")\n"
   "x = 10\n"
   "  - 4\n"
   "trace(x)\n",
   {"12", "big", "6"}},

  {"BlocksWithoutSemicolons",
   "function area(w, h) {\n"
   "  return w * h\n"
   "}\n"
   "var r = {\n"
   "  w: 3,\n"
   "  h: 4\n"
   "}\n"
   "trace(area(r.w, r.h))\n"
   "function sign(n) { if (n < 0) { return \"minus\" } return \"plus\" }\n"
   "trace(sign(-1) + sign(1))\n"
   "f = function () { return \"from f\" }\n"
   "trace(f())\n"
   "i = 0\n"
   "do i++\n"
   "while (i < 3)\n"
   "trace(i)",
   {"12", "minusplus", "from f", "3"}},

  {"VarLists",
   R"(var a = 1, b, c = a + 1;
      trace(a + "," + b + "," + c);
      function f() { var x = 1, y = 2; return x + y; }
      trace(f());)",
   // undefined turns into "" in a string (version 6 players and older)
   {"1,,2", "3"}},

  {"TypeAnnotations",
   R"(var count:Number = 3;
      function greet(who:String):String { return "hi " + who; }
      var list:Array = [1, 2];
      trace(greet("bob") + count + list.length);
      for (var i:Number = 0; i < 2; i++) trace(i);
      show = function (v:Object):Void { trace("v=" + v); };
      show(7);)",
   {"hi bob32", "0", "1", "v=7"}},

  // functions declared inside functions and blocks can be called before
  // their declaration; inside a function they are its own
  {"FunctionsDeclaredInside",
   R"(function outer(n) {
        return twice(n) + 1;
        function twice(v) { return v * 2; }
      }
      trace(outer(4));
      trace(typeof twice);
      trace(fromBlock());
      if (true) {
        function fromBlock() { return "block"; }
      })",
   {"9", "undefined", "block"}},

  {"EmptyCasesFallThrough",
   R"(function kind(n) {
        switch (n) {
          case 1:
          case 2:
            return "small";
          case 3:
            return "three";
          default:
            return "big";
        }
      }
      trace(kind(1) + kind(2) + kind(3) + kind(9));)",
   {"smallsmallthreebig"}},

  {"ExpressionStatements",
   R"(n = 0;
      function inc() { n++; return true; }
      true && inc();
      false && inc();
      n > 0 ? inc() : 0;
      n;
      trace(n);)",
   {"2"}},

  // --- names ---
  {"FunctionPrototype",
   R"(Function.prototype.twice = function () { var f = this; return f() * 2; };
      function five() { return 5; }
      trace(five.twice());
      trace(typeof Function);)",
   {"10", "function"}, 6},

  {"GlobalObjectsAsNames",
   R"(o = new Object();
      o.n = 1;
      a = new Array();
      a.push(1, 2);
      s = new String("ab");
      trace(o.n + a.length + s.length);
      trace(String(5) + Number("3"));
      trace(typeof Array.prototype.join);
      trace(typeof Object);
      trace(Math.max(2, 7));)",
   {"5", "53", "function", "function", "7"}},

  // keywords are keywords in any case
  {"KeywordsInAnyCase",
   R"(If (1) Trace("keyword");
      WHILE (false) {}
      x = TypeOf(1);
      trace(x);)",
   {"keyword", "number"}},

  {"Latin1Text",
   "s = \"caf\xC3\xA9 \xE2\x82\xAC" "5\";\n"
   "trace(s);\n"
   "trace(s.length);",
   {"caf\xC3\xA9 \xE2\x82\xAC" "5", "7"}},

  // characters by number: \u, \x and octal escapes
  {"EscapedCharacters",
   R"(s = "caf\u00e9 \x41\101\u20AC";
      trace(s);
      trace(s.length);
      trace("tab:\t|" + "\x7e");)",
   {"caf\xC3\xA9 AA\xE2\x82\xAC", "8", "tab:\t|~"}},

  {"UnicodeText",
   "s = \"h\xC3\xA9llo w\xC3\xB6rld \xE4\xB8\xAD\";\n"
   "trace(s);\n"
   "trace(s.length);\n"
   "trace(s.charAt(13));",
   {"h\xC3\xA9llo w\xC3\xB6rld \xE4\xB8\xAD", "13", ""}, 6},

  // --- whole scripts ---
  {"EnterFrameCounter",
   R"(frames = 0;
      this.onEnterFrame = function () {
        frames++;
        if (frames == 3) {
          trace("three frames");
          delete this.onEnterFrame;
        }
      };
      stop();)",
   {"three frames"}, 6, 5},

  {"PrototypeClass",
   R"as(function Counter(start) { this.value = start; }
      Counter.prototype.add = function (n) { this.value += n; return this; };
      Counter.prototype.toString = function () { return "Counter(" + this.value + ")"; };
      c = new Counter(1);
      c.add(2).add(3);
      trace(c.value);
      trace(String(c));)as",
   {"6", "Counter(6)"}},

  {"Inventory",
   R"(inventory = {apples: 3, pears: 0, plums: 5};
      names = [];
      for (fruit in inventory) if (inventory[fruit] > 0) names.push(fruit);
      names.sort();
      trace(names.join(", "));
      total = 0;
      for (var f in inventory) total += inventory[f];
      trace("total " + total);
      delete inventory.pears;
      count = 0;
      for (f in inventory) count++;
      trace(count + " kinds");)",
   {"apples, plums", "total 8", "2 kinds"}},

  {"StringUtilities",
   R"(function trim(s) {
        while (s.charAt(0) == " ") s = s.substr(1);
        while (s.charAt(s.length - 1) == " ") s = s.substr(0, s.length - 1);
        return s;
      }
      function repeat(s, n) { var r = ""; while (n-- > 0) r += s; return r; }
      trace("[" + trim("  hi there  ") + "]");
      trace(repeat("ab", 3));
      function reversed(s) { var r = ""; for (var i = s.length - 1; i >= 0; i--) r += s.charAt(i); return r; }
      trace(reversed("Tulo".toLowerCase()));)",
   {"[hi there]", "ababab", "olut"}},

  {"ArraysAndLoops",
   R"(list = [];
      for (i = 0; i < 5; i++) list.push(i * i);
      trace(list.join(","));
      trace(list.slice(1, 3).join(","));
      nums = [3, 10, 1];
      nums.sort(function (x, y) { return x - y; });
      trace(nums.join());
      evens = 0;
      i = 0;
      while (i < list.length) { if (list[i] % 2 == 0) evens++; i++; }
      trace(evens);)",
   {"0,1,4,9,16", "1,4", "1,3,10", "3"}},

  {"ArgumentsObject",
   R"(function sum() {
        var t = 0;
        for (var i = 0; i < arguments.length; i++) t += arguments[i];
        return t;
      }
      trace(sum(1, 2, 3, 4));
      trace(sum());)",
   {"10", "0"}},

  // $ in names; with over one statement
  {"DollarsAndWith",
   R"($count = 2;
      my$ = 3;
      trace($count + my$);
      trace(typeof $version);
      with (Math) trace(max(1, 4));
      o = {v: 1};
      with (o) {}
      trace(o.v);)",
   {"5", "string", "4", "1"}},

  {"WithAndLocals",
   R"(point = {x: 1, y: 2};
      with (point) { x = x + 10; trace(x + y); }
      trace(point.x);
      function scope() { var local = "in"; return local; }
      trace(scope());
      trace(typeof local);)",
   {"13", "11", "in", "undefined"}},

  {"Recursion",
   R"(function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
      trace(fib(12));
      function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
      trace(fact(6));)",
   {"144", "720"}},

  {"MathAndRounding",
   R"(n = 3.14159;
      trace(Math.round(n * 100) / 100);
      trace(Math.floor(-1.5));
      trace(Math.abs(-4) + Math.min(2, 3));
      trace(Math.pow(2, 10));
      trace(isNaN(Number("x")));)",
   {"3.14", "-2", "6", "1024", "true"}},

  {"ClipProperties",
   R"(clip._x = 5;
      clip._visible = false;
      trace(clip._x + "," + clip._visible);
      clip._alpha = 50;
      trace(clip._alpha);
      trace(clip._name);
      trace(_root.clip._y);)",
   {"5,false", "50", "clip", "40"}},

  {"ClipsMadeByScript",
   R"(this.createEmptyMovieClip("holder", 10);
      trace(typeof holder);
      holder._x = 12;
      trace(holder._x);
      trace(holder.getDepth());)",
   {"movieclip", "12", "10"}, 6},

  {"ClosuresKeepLocals",
   R"(function counter() { var n = 0; return function () { return ++n; }; }
      c1 = counter();
      c2 = counter();
      c1();
      trace(c1() + "," + c2());)",
   {"2,1"}, 6},

  {"SwitchOnStrings",
   R"(function color(name) {
        var c;
        switch (name.toLowerCase()) {
          case "red": c = 0xFF0000; break;
          case "green": c = 0x00FF00; break;
          default: c = 0;
        }
        return c;
      }
      trace(color("RED"));
      trace(color("Green"));
      trace(color("blue"));)",
   {"16711680", "65280", "0"}},

  {"NestedObjectLiterals",
   R"(config = {
        size: {w: 320, h: 240},
        tags: ["a", "b"],
        name: "demo"
      };
      trace(config.size.w * config.size.h);
      trace(config.tags[1] + config.name.length);
      config.size.w /= 2;
      trace(config.size.w);)",
   {"76800", "b4", "160"}},

  {"QuotedPropertyNames",
   R"(headers = {"Content-Type": "text/plain", 404: "not found", plain: 1};
      trace(headers["Content-Type"]);
      trace(headers[404] + headers.plain);)",
   {"text/plain", "not found1"}},

  // newline is a line feed; a return that ends its line before a
  // statement gives nothing, and ++ at the start of a line goes with what
  // follows
  {"NewlineAndLineEnds",
   "trace((\"a\" + newline + \"b\").length)\n"
   "trace(\"one\" + newline + \"two\")\n"
   "function check(ok) {\n"
   "  if (!ok) return\n"
   "  trace(\"checked\")\n"
   "}\n"
   "check(false)\n"
   "check(true)\n"
   "x = a\n"
   "++b\n"
   "trace(x + \",\" + b)",
   {"3", "one\ntwo", "checked", ",1"}},

  {"LogicalValues",
   R"(name = "";
      shown = name || "anonymous";
      trace(shown);
      user = {admin: true};
      trace(user.admin && "allowed");
      trace(!user.admin);
      trace(user.missing == undefined);)",
   {"anonymous", "allowed", "false", "true"}},

  {"StringsAndNumbers",
   R"(trace("3" + 4);
      trace("3" * 4);
      trace(3 + 4 + "px");
      trace(parseInt("42px") + 1);
      trace(parseFloat("2.5") * 2);
      trace((255).toString(16));)",
   {"34", "12", "7px", "43", "5", "ff"}},

  {"BreakAndContinue",
   R"(found = -1;
      for (i = 0; i < 10; i++) {
        if (i % 2 == 1) continue;
        if (i * i > 30) { found = i; break; }
      }
      trace(found);
      n = 0;
      do {
        n++;
        if (n == 2) continue;
      } while (n < 4)
      trace(n);)",
   {"6", "4"}},

  {"VoidAndDeleteAsStatements",
   R"(o = {a: 1};
      void o.a;
      delete o.a;
      delete nothing;
      trace(typeof o.a);
      trace("still running");)",
   {"undefined", "still running"}},
};

// The movie of a case: its version, the clip, the three frames.
tulotest::Bytes languageMovie(const LanguageCase &c, int version, bool pooled,
                              std::string *problem) {
  // Every run starts from a fresh library, so that settings and ids of the case before cannot
  // change the file made here.
  tulotest::resetLibrary();
  // Neither the compile calls nor newSWFMovie below are given a version, so it has to be set for
  // the library before any of them.
  Tulo_useSWFVersion(version);
  // Stands before the first compile so that what the compiler reports is collected for `problem`
  // instead of being lost to the test.
  tulotest::MessageCapture messages;
  // Decides whether the compiled strings go into a constant pool or stand inline in the actions.
  // It has to be set before the compile calls, since it is the compiler's output that differs.
  Tulo_useConstants(pooled);
  // Index f holds the script of frame f + 1. A frame without a script gets null here, and so does
  // a script that fails to compile; the check further down tells the two apart.
  SWFAction scripts[3] = {compileSWFActionCode(c.script),
                          *c.frame2 ? compileSWFActionCode(c.frame2) : nullptr,
                          *c.frame3 ? compileSWFActionCode(c.frame3) : nullptr};
  // Switched back on before any return, so that the setting does not outlast the three compiles,
  // not even when one of them failed.
  Tulo_useConstants(1);
  // Only what was reported up to this point goes into `problem`; messages given while the movie is
  // built and written below are not added to it.
  for (const std::string &e : messages.errors()) *problem += "error: " + e + "\n";
  // A mere warning fails the case too, since the test expects `problem` to be empty. Scripts in
  // the table therefore have to compile without one.
  for (const std::string &w : messages.warnings()) *problem += "warning: " + w + "\n";
  // A null script is a failure only where there was text to compile. With frame2 left at its
  // default, scripts[1] is null and that is as it should be; with a script in frame2 the same null
  // means the compile failed.
  if (!scripts[0] || (*c.frame2 && !scripts[1]) || (*c.frame3 && !scripts[2])) {
    *problem += "a script did not compile\n";
    // No movie has taken these actions yet, so those that did compile have to be freed here. After
    // they are added below, they go with the movie.
    for (SWFAction a : scripts)
      if (a) destroySWFAction(a);
    // An empty file is the sign of failure: the test stops on it before it dumps or plays
    // anything.
    return {};
  }
  SWFMovie movie = newSWFMovie();
  SWFMovieClip clip = newSWFMovieClip();
  // Gives the clip one frame with nothing in it. UnloadMovie counts on this when it expects
  // _framesloaded to be above 0 before the clip is unloaded.
  SWFMovieClip_nextFrame(clip);
  // Added before the first nextFrame and never removed, so the clip is there for the scripts of
  // all three frames.
  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(clip));
  SWFDisplayItem_setName(item, "clip");
  // Cases depend on these numbers: SetAndGetProperty and ClipProperties expect a _y of 40, and the
  // duplicate in DuplicateAndRemoveClips reports "copy at 30". Moving the clip means changing
  // their traces.
  SWFDisplayItem_moveTo(item, 30, 40);
  const char *labels[3] = {nullptr, "two", "three"};
  // Label and script have to come before nextFrame, which closes the frame they belong to. All
  // three frames are made even when a case has no script for them, because scripts jump to frames
  // 2 and 3, by number or by label, and look at where they arrive.
  for (int f = 0; f < 3; ++f) {
    if (labels[f]) SWFMovie_labelFrame(movie, labels[f]);
    if (scripts[f]) SWFMovie_add(movie, SWFBLOCK(scripts[f]));
    SWFMovie_nextFrame(movie);
  }
  // The bytes are taken while movie and clip both still exist. The movie shows the clip, so it is
  // destroyed first and the clip after it; the returned bytes need neither.
  tulotest::Bytes file = tulotest::movieBytes(movie);
  destroySWFMovie(movie);
  destroySWFMovieClip(clip);
  return file;
}

// One way to compile and play a case: the SWF version of the movie and whether its strings go
// through the constant pool.
struct Variant { int version; bool pooled; };
// Inline strings are tried in version 6 only; version 5 always runs with the pool. Whoever adds a
// line here has to look at variantName as well, whose suffixes tell just these three apart.
const Variant kVariants[] = {{6, true}, {6, false}, {5, true}};

void PrintTo(const Variant &v, std::ostream *os) {
  *os << "version " << v.version << (v.pooled ? ", pooled" : ", inline strings");
}

// Recursion, for example, becomes "Recursion", "Recursion_NoPool" and "Recursion_Version5". Every
// version other than 6 gets the suffix "_Version5", so a further version needs a suffix of its
// own, or its names would mislead and could collide.
std::string variantName(const LanguageCase &c, Variant v) {
  return std::string(c.name) + (v.pooled ? "" : "_NoPool") + (v.version == 6 ? "" : "_Version5");
}

// The fixture needs no set-up of its own, because languageMovie resets the library for each run.
class LanguageInPlayer : public ::testing::TestWithParam<std::tuple<LanguageCase, Variant>> {};

// One run of a case: the movie is built, its actions are read back by tulo-dump, and then it is
// played and its traces compared. The dump comes first so that its listing can be shown when the
// traces turn out wrong.
TEST_P(LanguageInPlayer, TracesWhatTheScriptMeans) {
  const LanguageCase &c = std::get<0>(GetParam());
  const Variant v = std::get<1>(GetParam());
  std::string problem;
  tulotest::Bytes file = languageMovie(c, v.version, v.pooled, &problem);
  // Checked before the empty file ends the test, and without ending it itself, so that the
  // compiler's own messages appear in the output and not just the news that there is no file.
  EXPECT_EQ(problem, "");
  ASSERT_FALSE(file.empty());

  // tulo-dump reads every action back whole, every branch on a boundary
  std::string path = tulotest::scratchDir("language_in_player_" + variantName(c, v)) + "/script.swf";
  // The file on disk is for tulo-dump, which is given a path; the player further down gets the
  // bytes directly. The directory carries the variant's name, so runs do not overwrite each
  // other's file.
  tulotest::writeFile(path, file);
  tulotest::ToolResult listing = tulotest::runTool("tulo-dump", {path});
  EXPECT_EQ(listing.status, 0) << listing.output;
  // The listing is searched in addition to the exit status, so an error that is only noted in the
  // text fails the case as well.
  EXPECT_EQ(listing.output.find("(error:"), std::string::npos) << listing.output;
  EXPECT_EQ(listing.output.find("tulo-dump: error"), std::string::npos) << listing.output;

  tuloplayer::PlayResult played = tuloplayer::play(file, c.frames, {});
  // A case that expects errors cannot pass the check for clean play, so it is checked piece by
  // piece: the player ran, and it complained about the expected thing only.
  if (c.error) {
    ASSERT_TRUE(played.ok) << played.problem;
    // Without this the loop below would pass on an empty list, and a player that gave no error at
    // all would go unnoticed.
    ASSERT_FALSE(played.errors.empty());
    for (const std::string &e : played.errors) EXPECT_NE(e.find(c.error), std::string::npos) << e;
  } else {
    EXPECT_TRUE(tuloplayer::playedCleanly(played));
  }
  if (c.warning) {
    bool warned = false;
    // One matching warning is enough, in contrast to the errors above, each of which has to match.
    for (const std::string &w : played.warnings) warned = warned || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(warned) << "no warning " << c.warning;
  }
  // The whole list has to agree, so one trace too many fails like a missing one. This is why
  // several cases end with stop(): a frame played twice would trace twice.
  EXPECT_EQ(played.traces, c.traces) << listing.output;
}

// Pairs each case with the variants whose version is not below its minVersion. Recursion, left at
// 5, gets three runs; ClosuresKeepLocals, which asks for 6, gets the two of version 6.
std::vector<std::tuple<LanguageCase, Variant>> languageRuns() {
  std::vector<std::tuple<LanguageCase, Variant>> all;
  for (const LanguageCase &c : kLanguage)
    for (const Variant &v : kVariants)
      if (v.version >= c.minVersion) all.emplace_back(c, v);
  return all;
}

// The last argument replaces googletest's running numbers by names, so a single run can be picked
// with a filter such as *Recursion_NoPool, and its name stays the same when cases are added before
// it.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LanguageInPlayer, ::testing::ValuesIn(languageRuns()),
    [](const ::testing::TestParamInfo<std::tuple<LanguageCase, Variant>> &info) {
      return variantName(std::get<0>(info.param), std::get<1>(info.param));
    });

// loadVariables, loadVariablesNum, loadMovie and loadMovieNum fetch files
// served beside the movie; the script waits for them frame by frame, then
// unloads the level again.
TEST(LanguageInPlayerLoading, VariablesAndMoviesArriveWhereAsked) {
  tulotest::resetLibrary();
  // Set before both compiles of this test, and in step with the version 6 that both movies are
  // made with.
  Tulo_useSWFVersion(6);
  // The variable is the child's sign of life: it exists only once the child's first frame has run,
  // so the main script can wait for it in _level1 and in holder.
  SWFAction child = compileSWFActionCode("ready = \"yes\"");
  ASSERT_NE(child, nullptr);
  SWFMovie childMovie = newSWFMovieWithVersion(6);
  SWFMovie_add(childMovie, SWFBLOCK(child));
  SWFMovie_nextFrame(childMovie);
  // Taken before the child movie is destroyed; the player is handed these bytes as child.swf later
  // on.
  const tulotest::Bytes childFile = tulotest::movieBytes(childMovie);
  destroySWFMovie(childMovie);

  // The child is loaded into a duplicate because loadMovie replaces what its target holds, and
  // "clip" is needed for the variables. Nothing arrives at once, so the handler looks again on
  // each frame until all four results are there, traces them and unloads level 1. Five frames
  // later it looks whether the level is empty, then removes itself. If something never arrives,
  // frame 290 traces "not loaded", so the failure shows in the traces.
  SWFAction main = compileSWFActionCode(R"(
      duplicateMovieClip("clip", "holder", 3)
      loadVariables("vars.txt", "clip")
      loadVariablesNum("vars.txt", 0)
      loadMovieNum("child.swf", 1)
      loadMovie("child.swf", "holder")
      frames = 0
      unloaded = 0
      this.onEnterFrame = function () {
        frames++
        if (!unloaded && clip.b != undefined && b != undefined && _level1.ready != undefined &&
            holder.ready != undefined) {
          trace(clip.a + clip.b + "," + a + b + "," + _level1.ready + "," + holder.ready)
          trace(_level1._framesloaded > 0)
          unloadMovieNum(1)
          unloaded = frames
        } else if (unloaded && frames == unloaded + 5) {
          trace(_level1._framesloaded > 0)
          delete this.onEnterFrame
        } else if (frames == 290) {
          trace("not loaded")
        }
      }
      stop())");
  ASSERT_NE(main, nullptr);
  SWFMovie movie = newSWFMovieWithVersion(6);
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_nextFrame(clip);
  // The script finds its target by this name, both in duplicateMovieClip and in loadVariables.
  SWFDisplayItem_setName(SWFMovie_add(movie, SWFBLOCK(clip)), "clip");
  SWFMovie_add(movie, SWFBLOCK(main));
  // This is the only frame; the script stops on it, and time goes on through its onEnterFrame
  // handler alone.
  SWFMovie_nextFrame(movie);
  const std::string vars = "a=1&b=two";
  // The 300 frames leave room for the handler's last word at frame 290. The names in the list of
  // served files have to be spelled as the script asks for them.
  tuloplayer::PlayResult played =
      tuloplayer::play(tulotest::movieBytes(movie), 300, {},
                       {{"child.swf", childFile}, {"vars.txt", tulotest::Bytes(vars.begin(), vars.end())}});
  destroySWFMovie(movie);
  destroySWFMovieClip(clip);
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  // Loaded variables are strings, so a + b joins "1" and "two" to "1two", once from the clip and
  // once from the main timeline. Then come the two `ready` values, the level with its movie
  // loaded, and the level after unloading.
  EXPECT_EQ(played.traces, (std::vector<std::string>{"1two,1two,yes,yes", "true", "false"}));
}

// A script read with #include, from the host's function.
char *serveLibrary(const char *, const char *name, char **, void *) {
  // Answers to this one name only, path included, so the test also shows that the name in the
  // #include line reaches the function unchanged.
  if (strcmp(name, "lib/math.as") != 0) return nullptr;
  // strdup gives the caller a heap copy that this function does not keep; a pointer to the literal
  // itself could not be freed.
  return strdup("function twice(v) { return v * 2 }\nfunction square(v) { return v * v }\n");
}

TEST(LanguageInPlayerIncludes, IncludedFunctionsRun) {
  tulotest::resetLibrary();
  Tulo_useSWFVersion(6);
  // The function is set for the whole library and not for one compile, so it has to be in place
  // before the compile call and taken away after it.
  Tulo_setIncludeFunction(serveLibrary, nullptr);
  tulotest::MessageCapture messages;
  SWFAction action = compileSWFActionCodeNamed(
      "#include \"lib/math.as\"\ntrace(twice(4) + square(3))\n", "main.as");
  // Taken back before the assertion below, which leaves the test when it fails and would otherwise
  // leave the function set for later tests.
  Tulo_setIncludeFunction(nullptr, nullptr);
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(messages.errors().empty());
  SWFMovie movie = newSWFMovieWithVersion(6);
  SWFMovie_add(movie, SWFBLOCK(action));
  SWFMovie_nextFrame(movie);
  tuloplayer::PlayResult played = tuloplayer::play(movie, 1, {});
  destroySWFMovie(movie);
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  // twice(4) + square(3) is 8 + 9 = 17, so both included functions have to be there and to return
  // numbers; joined as strings the result would be "89".
  EXPECT_EQ(played.traces, std::vector<std::string>{"17"});
}

}  // namespace
