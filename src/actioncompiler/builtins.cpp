// builtins.cpp -- the built-in functions of the SWF5 dialect that players
// run as actions of their own rather than as calls: a call of one of
// these names compiles to its action, whatever the script defines.
//
// Each row gives the name (matched in any case, as keywords are), how many
// arguments it takes, whether it leaves a value, and its builder.  A
// built-in that leaves no value still stands for one inside an expression
// (undefined); as a statement it is its action alone.  The clip
// properties of getProperty and setProperty are here too.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "actioncompiler/build.h"
#include "actioncompiler/context.h"
#include "tulo.h"

namespace codegen {

namespace {

// The GetURL2 flag bytes: the low bits send the variables, 0x40 loads into
// a target clip, 0x80 loads variables.
constexpr int kLoadTarget = 0x40;
// Frames count from 1 in scripts, from 0 in GotoFrame.
constexpr int kFirstFrame = 1;
constexpr int kMaxFrameIndex = 0xFFFF;

typedef struct argument_s Arg;

// The code of an argument, handed over.
Buffer take(Arg &a) {
  Buffer b = a.code;
  a.code = nullptr;
  return b;
}

// The text of a string literal argument, handed over; its push is dropped
// (and with it, when nothing else uses it, its pool entry).  Null when the
// argument is no string literal.
char *takeText(Arg &a) {
  if (a.literal != ARGUMENT_STRING) return nullptr;
  destroyBuffer(take(a));
  compilerUnuseConstant(a.poolIndex);
  char *t = a.text;
  a.text = nullptr;
  return t;
}

Buffer pushText(const char *s) { return pushName(tulo::dupString(s)); }

Buffer pushInteger(int i) {
  Buffer b = newBuffer();
  bufferWriteInt(b, i);
  return b;
}

// The target of printNum and unloadMovieNum: "_levelN" for a literal
// level, else "_level" joined to the value.
Buffer levelTarget(Arg &a) {
  if (a.literal == ARGUMENT_INTEGER) {
    char name[32];
    snprintf(name, sizeof name, "_level%d", a.intVal);
    destroyBuffer(take(a));
    return pushText(name);
  }
  return buildOp(join(pushText("_level"), take(a)), SWFACTION_STRINGCONCAT);
}

Buffer op1(Arg *a, int opcode) { return buildOp(take(a[0]), opcode); }

Buffer getVersion(Arg *, int) {
  return buildOp(pushText("/:$version"), SWFACTION_GETVARIABLE);
}
Buffer targetPath(Arg *a, int) { return op1(a, SWFACTION_TARGETPATH); }
Buffer mbchr(Arg *a, int) { return op1(a, SWFACTION_MBCHR); }
Buffer mbord(Arg *a, int) { return op1(a, SWFACTION_MBORD); }
Buffer mblength(Arg *a, int) { return op1(a, SWFACTION_MBLENGTH); }
Buffer mbsubstring(Arg *a, int) {
  return buildTernary(take(a[0]), take(a[1]), take(a[2]), SWFACTION_MBSUBSTRING);
}
Buffer substring(Arg *a, int) {
  return buildTernary(take(a[0]), take(a[1]), take(a[2]), SWFACTION_SUBSTRING);
}
Buffer call(Arg *a, int) { return buildCallFrame(take(a[0])); }
Buffer set(Arg *a, int) { return buildBinary(take(a[0]), take(a[1]), SWFACTION_SETVARIABLE); }
Buffer stopDrag(Arg *, int) { return buildOp0(SWFACTION_STOPDRAGMOVIE); }
Buffer stopAllSounds(Arg *, int) { return buildOp0(SWFACTION_STOPSOUNDS); }
Buffer toggleHighQuality(Arg *, int) { return buildOp0(SWFACTION_TOGGLEQUALITY); }

// startDrag(target [, lock [, left, top, right, bottom]]): the rectangle's
// sides, whether there is one, whether the clip's centre locks to the
// pointer, the clip.  StartDrag pops them last first.
Buffer startDrag(Arg *a, int n) {
  constexpr int kRectangle = 6;
  Buffer r = nullptr;
  if (n == kRectangle) r = join(join(join(take(a[2]), take(a[3])), take(a[4])), take(a[5]));
  r = join(r, pushInteger(n == kRectangle ? 1 : 0));
  r = join(r, n >= 2 ? take(a[1]) : pushInteger(0));
  return buildOp(join(r, take(a[0])), SWFACTION_STARTDRAGMOVIE);
}

// gotoAndPlay(frame) and gotoAndStop(frame): a frame number or a label
// written out goes into the action; any other value is a frame number or
// label at run time.  The form with a scene first counts the frame from
// the scene's start, which only the whole movie knows.
Buffer gotoFrame(Arg *a, int n, bool play) {
  if (n == 2) return buildSceneless(play ? "gotoAndPlay(scene, frame)" : "gotoAndStop(scene, frame)");
  Buffer r;
  if (a[0].literal == ARGUMENT_INTEGER) {
    int frame = a[0].intVal;
    destroyBuffer(take(a[0]));
    if (frame < kFirstFrame || frame - kFirstFrame > kMaxFrameIndex) {
      char msg[80];
      snprintf(msg, sizeof msg, "frame %d does not exist: frames are numbered from 1 to 65536",
               frame);
      compilerScriptError(msg);
      frame = kFirstFrame;
    }
    r = buildGotoFrame(frame - kFirstFrame);
  } else if (char *label = takeText(a[0])) {
    r = buildStringAction(SWFACTION_GOTOLABEL, label);
  } else {
    return buildGotoExpr(take(a[0]), play);
  }
  if (play) bufferWriteOp(r, SWFACTION_PLAY);
  return r;
}
Buffer gotoAndPlay(Arg *a, int n) { return gotoFrame(a, n, true); }
Buffer gotoAndStop(Arg *a, int n) { return gotoFrame(a, n, false); }
Buffer nextScene(Arg *, int) { return buildSceneless("nextScene"); }
Buffer prevScene(Arg *, int) { return buildSceneless("prevScene"); }

// fscommand(command [, arguments]): a GetURL of "FSCommand:command" with
// the arguments as the target, which players hand to their host.  The
// arguments' literal goes first: the later push is the one on top of the
// pool.
Buffer fscommand(Arg *a, int n) {
  static const char kPrefix[] = "FSCommand:";
  const bool literalArgs = n < 2 || a[1].literal == ARGUMENT_STRING;
  if (a[0].literal == ARGUMENT_STRING && literalArgs) {
    char *args = n < 2 ? tulo::dupString("") : takeText(a[1]);
    char *command = takeText(a[0]);
    char *url = stringConcat(tulo::dupString(kPrefix), command);
    return buildGetURL1(url, args);
  }
  Buffer url;
  if (char *command = takeText(a[0])) url = pushName(stringConcat(tulo::dupString(kPrefix), command));
  else url = buildOp(join(pushText(kPrefix), take(a[0])), SWFACTION_STRINGCONCAT);
  return buildGetURL2(url, n < 2 ? pushText("") : take(a[1]), 0);
}

// print(target, box) and its kin: a GetURL2 of "print:#box" (or
// "printasbitmap:#box") with the clip as the target.
Buffer print(Arg *a, const char *scheme, bool level) {
  char *box = takeText(a[1]);
  if (!box || (strcmp(box, "bmovie") != 0 && strcmp(box, "bmax") != 0 &&
               strcmp(box, "bframe") != 0)) {
    compilerScriptError("the print area is \"bmovie\", \"bmax\" or \"bframe\"");
    free(box);
    box = tulo::dupString("bmovie");
  }
  Buffer url = pushName(stringConcat(stringConcat(tulo::dupString(scheme), tulo::dupString(":#")), box));
  Buffer target = level ? levelTarget(a[0]) : take(a[0]);
  return buildGetURL2(url, target, 0);
}
Buffer printClip(Arg *a, int) { return print(a, "print", false); }
Buffer printNum(Arg *a, int) { return print(a, "print", true); }
Buffer printAsBitmap(Arg *a, int) { return print(a, "printasbitmap", false); }
Buffer printAsBitmapNum(Arg *a, int) { return print(a, "printasbitmap", true); }

// unloadMovie(target), unloadMovieNum(level): loading the empty URL.
Buffer unloadMovie(Arg *a, int) { return buildGetURL2(pushText(""), take(a[0]), kLoadTarget); }
Buffer unloadMovieNum(Arg *a, int) { return buildGetURL2(pushText(""), levelTarget(a[0]), 0); }

// Argument counts a built-in takes, one bit per count.
constexpr unsigned kNone = 1u << 0, kOne = 1u << 1, kTwo = 1u << 2, kThree = 1u << 3,
                   kSix = 1u << 6;
constexpr int kMostArguments = 6;

struct Builtin {
  const char *name;
  unsigned counts;  // kNone, kOne, ... combined
  bool value;       // leaves a value
  Buffer (*build)(Arg *args, int n);
};

constexpr Builtin kBuiltins[] = {
  /* name                 arguments            value  build */
  {"getVersion",          kNone,               true,  getVersion},
  {"targetPath",          kOne,                true,  targetPath},
  {"mbchr",               kOne,                true,  mbchr},
  {"mbord",               kOne,                true,  mbord},
  {"mblength",            kOne,                true,  mblength},
  {"mbsubstring",         kThree,              true,  mbsubstring},
  {"substring",           kThree,              true,  substring},
  {"call",                kOne,                false, call},
  {"set",                 kTwo,                false, set},
  {"startDrag",           kOne | kTwo | kSix,  false, startDrag},
  {"stopDrag",            kNone,               false, stopDrag},
  {"gotoAndPlay",         kOne | kTwo,         false, gotoAndPlay},
  {"gotoAndStop",         kOne | kTwo,         false, gotoAndStop},
  {"nextScene",           kNone,               false, nextScene},
  {"prevScene",           kNone,               false, prevScene},
  {"stopAllSounds",       kNone,               false, stopAllSounds},
  {"toggleHighQuality",   kNone,               false, toggleHighQuality},
  {"fscommand",           kOne | kTwo,         false, fscommand},
  {"print",               kTwo,                false, printClip},
  {"printNum",            kTwo,                false, printNum},
  {"printAsBitmap",       kTwo,                false, printAsBitmap},
  {"printAsBitmapNum",    kTwo,                false, printAsBitmapNum},
  {"unloadMovie",         kOne,                false, unloadMovie},
  {"unloadMovieNum",      kOne,                false, unloadMovieNum},
};

// "getVersion takes no arguments, not 1", "startDrag takes 1, 2 or 6
// arguments, not 3".
void reportArgumentCount(const Builtin &b, int n) {
  int counts[kMostArguments + 1];
  int k = 0;
  for (int i = 0; i <= kMostArguments; ++i)
    if (b.counts & (1u << i)) counts[k++] = i;
  std::string takes;
  for (int i = 0; i < k; ++i) {
    if (i > 0) takes += (i == k - 1) ? " or " : ", ";
    takes += std::to_string(counts[i]);
  }
  if (b.counts == kNone) takes = "no arguments";
  else takes += (k == 1 && counts[0] == 1) ? " argument" : " arguments";
  const std::string msg = std::string(b.name) + " takes " + takes + ", not " + std::to_string(n);
  compilerScriptError(msg.c_str());
}

// The clip properties by index: GetProperty and SetProperty take the
// index as a number.
struct Property { const char *name; bool settable; };
constexpr Property kProperties[] = {
  /* index  name              settable */
  /*  0 */ {"_x",             true},
  /*  1 */ {"_y",             true},
  /*  2 */ {"_xscale",        true},
  /*  3 */ {"_yscale",        true},
  /*  4 */ {"_currentframe",  false},
  /*  5 */ {"_totalframes",   false},
  /*  6 */ {"_alpha",         true},
  /*  7 */ {"_visible",       true},
  /*  8 */ {"_width",         true},
  /*  9 */ {"_height",        true},
  /* 10 */ {"_rotation",      true},
  /* 11 */ {"_target",        false},
  /* 12 */ {"_framesloaded",  false},
  /* 13 */ {"_name",          true},
  /* 14 */ {"_droptarget",    false},
  /* 15 */ {"_url",           false},
  /* 16 */ {"_highquality",   true},
  /* 17 */ {"_focusrect",     true},
  /* 18 */ {"_soundbuftime",  true},
  /* 19 */ {"_quality",       true},
  /* 20 */ {"_xmouse",        false},
  /* 21 */ {"_ymouse",        false},
};

// The index of the property, or -1 after a report.
int propertyIndex(char *name, bool set) {
  for (int i = 0; i < static_cast<int>(sizeof kProperties / sizeof kProperties[0]); ++i) {
    if (strcasecmp(name, kProperties[i].name) != 0) continue;
    if (set && !kProperties[i].settable) {
      std::string msg = std::string("the property ") + kProperties[i].name + " cannot be set";
      compilerScriptError(msg.c_str());
      return -1;
    }
    return i;
  }
  std::string msg = std::string("no clip property is called ") + name;
  compilerScriptError(msg.c_str());
  return -1;
}

}  // namespace

Buffer buildSceneless(const char *form) {
  char msg[160];
  snprintf(msg, sizeof msg,
           "%s needs the movie's scenes, which a script compiled on its own does not know",
           form);
  compilerScriptError(msg);
  return newBuffer();
}

bool buildBuiltinCall(const char *name, struct arglist_s *args, Buffer *code) {
  const Builtin *b = nullptr;
  for (const Builtin &row : kBuiltins)
    if (strcasecmp(row.name, name) == 0) b = &row;
  if (!b) return false;
  if (args->count > kMostArguments || !(b->counts & (1u << args->count))) {
    reportArgumentCount(*b, args->count);
    argsRelease(args);
    *code = newBuffer();
    return true;
  }
  Buffer r = b->build(args->items, args->count);
  argsRelease(args);
  if (!b->value) {
    Buffer stmt = copyOf(r);
    bufferWriteNull(r);  // undefined, where a value is asked for
    noteStatementForm(r, stmt);
  }
  *code = r;
  return true;
}

Buffer buildGetProperty5(Buffer target, char *property) {
  const int index = propertyIndex(property, false);
  free(property);
  bufferWriteInt(target, index < 0 ? 0 : index);
  return buildOp(target, SWFACTION_GETPROPERTY);
}

Buffer buildSetProperty5(Buffer target, char *property, Buffer value) {
  const int index = propertyIndex(property, true);
  free(property);
  bufferWriteInt(target, index < 0 ? 0 : index);
  return buildOp(join(target, value), SWFACTION_SETPROPERTY);
}

}  // namespace codegen
