// lexcommon.cpp -- the texts the scanners read, the places of their tokens
// and the compile-time messages.
//
// A place is a byte offset in one text; its line and column are worked out
// from the text when a message needs them, so that nothing the scanner
// skips (a comment, a string over several lines, an included file) can put
// a message on the wrong line.
#include "actioncompiler/lexcommon.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tulo.h"

namespace {

// The host's way of reading included files (Tulo_setIncludeFunction): a
// setting of the process, kept across compilations.
SWFIncludeFunction gIncludeFunction = nullptr;
void *gIncludeData = nullptr;

// A line longer than this is shown as a stretch of this many bytes around
// the place.
constexpr int kShownLine = 1023;
// A token longer than this is cut in "found ..." (in bytes).
constexpr int kShownToken = 40;
// Every copy of scanned text has room for this many bytes at least, so
// that any copy given back holds any short name.
constexpr int kShortText = 32;

CompilerContext::Sources &sources() { return compilerContext().sources; }

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

const SourceFile *fileOf(const SourcePlace &p) {
  const CompilerContext::Sources &s = sources();
  return (p.file >= 0 && p.file < s.count) ? &s.files[p.file] : nullptr;
}

// "prog.as:2:5: msg", or "line 2, column 5: msg" for a script without a
// name; then the line, cut around the place when it is long, and a caret
// under the place (tabs kept, so that it lines up).
std::string describePlace(const SourcePlace &p, const char *msg) {
  const SourceFile *f = fileOf(p);
  if (!f) return msg;
  const char *text = f->text;
  const int at = p.start < 0 ? 0 : (p.start > f->length ? f->length : p.start);
  int line = 1, lineStart = 0;
  for (int i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  int lineEnd = at;
  while (lineEnd < f->length && text[lineEnd] != '\n') ++lineEnd;
  if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
  if (lineEnd < at) lineEnd = at;
  int column = 1;
  for (int i = lineStart; i < at; ++i)
    if (!isContinuationByte(static_cast<unsigned char>(text[i]))) ++column;

  int shownStart = lineStart, shownEnd = lineEnd;
  if (lineEnd - lineStart > kShownLine) {
    shownStart = at - kShownLine / 2;
    if (shownStart < lineStart) shownStart = lineStart;
    shownEnd = shownStart + kShownLine;
    if (shownEnd > lineEnd) {
      shownEnd = lineEnd;
      shownStart = shownEnd - kShownLine;
    }
    while (shownStart < at && isContinuationByte(static_cast<unsigned char>(text[shownStart])))
      ++shownStart;
    while (shownEnd > at && shownEnd < lineEnd &&
           isContinuationByte(static_cast<unsigned char>(text[shownEnd])))
      --shownEnd;
  }
  std::string caret;
  for (int i = shownStart; i < at; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\t') caret += '\t';
    else if (!isContinuationByte(c)) caret += ' ';
  }
  caret += '^';

  char head[64];
  std::string out;
  if (f->name) {
    snprintf(head, sizeof head, ":%d:%d: ", line, column);
    out = std::string(f->name) + head;
  } else {
    snprintf(head, sizeof head, "line %d, column %d: ", line, column);
    out = head;
  }
  out += msg;
  out += '\n';
  out.append(text + shownStart, static_cast<size_t>(shownEnd - shownStart));
  out += '\n';
  out += caret;
  return out;
}

void report(SWFMsgFunc f, const SourcePlace &p, const char *msg) {
  f("%s", describePlace(p, msg).c_str());
}

// What the parser found, for a syntax error.
std::string describeFound(const SourcePlace &p) {
  if (p.kind == PLACE_END) return "the end of the script";
  if (p.kind == PLACE_LINE_END) return "the end of the line";
  const SourceFile *f = fileOf(p);
  if (!f || p.length <= 0) return "the end of the script";
  int n = p.length;
  bool cut = false;
  if (n > kShownToken) {
    n = kShownToken;
    while (n > 0 && isContinuationByte(static_cast<unsigned char>(f->text[p.start + n]))) --n;
    cut = true;
  }
  std::string s = "'";
  s.append(f->text + p.start, static_cast<size_t>(n));
  if (cut) s += "...";
  s += "'";
  return s;
}

// Windows-1252 codes 0x80-0x9F and the characters they stand for (five
// codes stand for none).
constexpr unsigned short kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a character, or -1.
int windows1252Byte(unsigned long c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kWindows1252High[i] && kWindows1252High[i] == c) return 0x80 + i;
  return -1;
}

// Decodes one UTF-8 character at *p (advancing it), or returns false when
// the bytes there are not UTF-8.
bool nextUtf8(const unsigned char *&p, unsigned long *c) {
  const unsigned char b = *p;
  int extra;
  unsigned long v;
  if (b < 0x80) { *c = b; ++p; return true; }
  if (b >= 0xC2 && b <= 0xDF) { extra = 1; v = b & 0x1F; }
  else if (b >= 0xE0 && b <= 0xEF) { extra = 2; v = b & 0x0F; }
  else if (b >= 0xF0 && b <= 0xF4) { extra = 3; v = b & 0x07; }
  else return false;
  for (int i = 1; i <= extra; ++i) {
    if (!isContinuationByte(p[i])) return false;
    v = (v << 6) | (p[i] & 0x3F);
  }
  // overlong forms, surrogates and values beyond Unicode are not UTF-8
  if ((extra == 2 && v < 0x800) || (extra == 3 && (v < 0x10000 || v > 0x10FFFF)) ||
      (v >= 0xD800 && v <= 0xDFFF))
    return false;
  p += extra + 1;
  *c = v;
  return true;
}

}  // namespace

void Tulo_setIncludeFunction(SWFIncludeFunction read, void *data) {
  gIncludeFunction = read;
  gIncludeData = data;
}

// --- sources and places ----------------------------------------------------------

void lexStart(const char *script, int length, const char *name, int debug,
              void (*reportError)(const char *msg), void (*releaseScanner)(void)) {
  lexReleaseSources();
  CompilerContext::Sources &s = sources();
  s.capacity = 4;
  s.files = tulo::allocArray<SourceFile>(static_cast<size_t>(s.capacity));
  s.files[0] = {name ? tulo::dupString(name) : nullptr, script, length, false};
  s.count = 1;
  s.depth = 0;
  s.reading[0] = {0, nullptr};
  s.matchText = nullptr;
  s.lastMatch = s.reported = {0, 0, 0, PLACE_TOKEN};
  s.lineEnded = false;
  s.debug = debug;
  compilerContext().reportError = reportError;
  compilerContext().releaseScanner = releaseScanner;
}

void lexNameScript(const char *name) {
  CompilerContext::Sources &s = sources();
  if (s.count == 0) return;
  free(s.files[0].name);
  s.files[0].name = name ? tulo::dupString(name) : nullptr;
}

void lexEcho(const char *text, int n) { fwrite(text, 1, static_cast<size_t>(n), stdout); }

void lexLineEnded() { sources().lineEnded = true; }

void lexReleaseSources() {
  CompilerContext::Sources &s = sources();
  for (int i = 0; i < s.count; ++i) {
    free(s.files[i].name);
    if (s.files[i].ownsText) free(const_cast<char *>(s.files[i].text));
  }
  free(s.files);
  for (int i = 0; i < s.spareTextCount; ++i) {
    compilerShowKept(s.spareTexts[i], kShortText);
    free(s.spareTexts[i]);
  }
  s = {};
}

void lexReportEnd() {
  CompilerContext::Sources &s = sources();
  // The end of the script is shown just after its last token.
  if (s.count == 0) return;
  const SourcePlace last = s.reported;
  s.reported = {last.file, last.start + last.length, 0, PLACE_END};
}

void lexReportPlace(const SourcePlace &place) { sources().reported = place; }

void lexScanning(const char *scanned) { sources().reading[sources().depth].scanned = scanned; }

namespace {
// The file being read changes: the place of the last match is kept as it
// is, since its text is in the file it leaves.
void holdMatchedPlace() {
  CompilerContext::Sources &s = sources();
  s.lastMatch = lexMatchedPlace();
  s.matchText = nullptr;
}
}  // namespace

// --- includes --------------------------------------------------------------------

const char *lexInclude(const char *name, int *length) {
  CompilerContext::Sources &s = sources();
  char msg[128];
  if (!gIncludeFunction) {
    report(compilerError(), lexMatchedPlace(),
           "#include needs a way to read files, which the host has not given "
           "(Tulo_setIncludeFunction)");
    return nullptr;
  }
  if (s.depth >= kMaxIncludeDepth) {
    snprintf(msg, sizeof msg, "#include: files included more than %d deep", kMaxIncludeDepth);
    report(compilerError(), lexMatchedPlace(), msg);
    return nullptr;
  }
  const SourceFile &from = s.files[s.reading[s.depth].file];
  char *path = nullptr;
  char *text = gIncludeFunction(from.name, name, &path, gIncludeData);
  if (!text) {
    free(path);
    std::string m = std::string("#include: \"") + name + "\" cannot be read";
    report(compilerError(), lexMatchedPlace(), m.c_str());
    return nullptr;
  }
  if (s.count == s.capacity) {
    s.capacity *= 2;
    s.files = tulo::growArray(s.files, static_cast<size_t>(s.capacity));
  }
  const size_t n = strlen(text);
  if (n > static_cast<size_t>(INT32_MAX / 2)) {
    free(text);
    free(path);
    report(compilerError(), lexMatchedPlace(), "#include: the file is too long");
    return nullptr;
  }
  s.files[s.count] = {path ? path : tulo::dupString(name), text, static_cast<int>(n), true};
  holdMatchedPlace();
  s.reading[++s.depth] = {s.count, nullptr};
  ++s.count;
  *length = static_cast<int>(n);
  return text;
}

bool lexIncludeEnded() {
  CompilerContext::Sources &s = sources();
  if (s.depth == 0) return false;
  holdMatchedPlace();
  --s.depth;
  s.lineEnded = true;  // an included file ends its last line
  return true;
}

// --- texts -----------------------------------------------------------------------

char *lexCopyText(const char *text, int n) {
  // Every name and string of the script comes through here: a copy given
  // back when it fits, else malloc (not calloc, whose blocks never come
  // from the allocator's per-thread cache).
  CompilerContext::Sources &src = sources();
  char *s;
  if (n < kShortText && src.spareTextCount > 0) {
    s = src.spareTexts[--src.spareTextCount];
    compilerShowKept(s, kShortText);
  } else {
    s = static_cast<char *>(malloc(static_cast<size_t>(n < kShortText ? kShortText : n + 1)));
    if (!s) tulo::outOfMemory();
  }
  memcpy(s, text, static_cast<size_t>(n));
  s[n] = '\0';
  return s;
}

void lexRecycleText(char *s) {
  CompilerContext::Sources &src = sources();
  constexpr int kSpares = sizeof src.spareTexts / sizeof src.spareTexts[0];
  if (src.spareTextCount < kSpares) {
    src.spareTexts[src.spareTextCount++] = s;
    compilerHideKept(s, kShortText);
  } else {
    free(s);
  }
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of n hexadecimal digits at s, or -1.
long hexDigits(const char *s, int n) {
  long v = 0;
  for (int i = 0; i < n; ++i) {
    const int d = hexValue(s[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// The character an escape names (\xHH, \uHHHH with the pair of a
// character beyond 16 bits, \ooo up to 377), with *length the characters
// after the backslash it takes; -1 when the escape names no character.
long escapedCharacter(const char *s, int *length) {
  if (*s == 'x') {
    *length = 3;
    return hexDigits(s + 1, 2);
  }
  if (*s == 'u') {
    *length = 5;
    const long c = hexDigits(s + 1, 4);
    if (c >= 0xDC00 && c <= 0xDFFF) return -1;
    if (c < 0xD800 || c > 0xDBFF) return c;
    const long low = (s[5] == '\\' && s[6] == 'u') ? hexDigits(s + 7, 4) : -1;
    if (low < 0xDC00 || low > 0xDFFF) return -1;
    *length = 11;
    return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
  }
  // Octal: three digits when the first is 0 to 3, else two at most.
  const int most = (*s <= '3') ? 3 : 2;
  long v = 0;
  int n = 0;
  while (n < most && isOctal(s[n])) v = v * 8 + (s[n++] - '0');
  *length = n;
  return v;
}

char *writeUtf8(char *out, unsigned long c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

// In one pass: the text only shrinks (an escape is never shorter than the
// UTF-8 of its character), so the write position never passes the read
// position.  Characters given by number come out in UTF-8, as the script
// text is; lexEncodeString then writes them for the movie's players.
void lexUnescape(char *s) {
  char *out = s;
  for (const char *in = s; *in; ++in) {
    if (*in != '\\') {
      *out++ = *in;
      continue;
    }
    char c = *++in;
    if (c == '\0') break;
    if (c == 'x' || c == 'u' || isOctal(c)) {
      int length = 0;
      const long code = escapedCharacter(in, &length);
      if (code == 0) {
        // A string in the file ends at its first 0 byte.
        lexScanWarning("the character 0 ends the string: what follows it is left out");
        break;
      }
      if (code > 0) {
        out = writeUtf8(out, static_cast<unsigned long>(code));
        in += length - 1;
        continue;
      }
      lexScanWarning("unsupported escape sequence");
    }
    switch (c) {
      case 'b': c = '\b'; break;
      case 'f': c = '\f'; break;
      case 'n': c = '\n'; break;
      case 'r': c = '\r'; break;
      case 't': c = '\t'; break;
      default: break;
    }
    *out++ = c;
  }
  *out = '\0';
}

void lexEncodeString(char *s) {
  constexpr int kFirstUtf8Version = 6;
  if (SWF_versionNum >= kFirstUtf8Version) return;
  bool ascii = true;
  for (const unsigned char *p = reinterpret_cast<unsigned char *>(s); *p; ++p)
    if (*p >= 0x80) ascii = false;
  if (ascii) return;
  // First the whole string: UTF-8 with every character in Windows-1252.
  bool representable = true;
  for (const unsigned char *p = reinterpret_cast<unsigned char *>(s); *p;) {
    unsigned long c;
    if (!nextUtf8(p, &c)) return;  // not UTF-8: written in the old encoding already
    if (windows1252Byte(c) < 0) representable = false;
  }
  if (!representable) {
    char msg[160];
    snprintf(msg, sizeof msg,
             "this string has characters that version %d players cannot show: they read "
             "Windows-1252, not UTF-8",
             SWF_versionNum);
    lexScanWarning(msg);
    return;
  }
  char *out = s;
  for (const unsigned char *p = reinterpret_cast<unsigned char *>(s); *p;) {
    unsigned long c;
    nextUtf8(p, &c);
    *out++ = static_cast<char>(windows1252Byte(c));
  }
  *out = '\0';
}

// --- messages ----------------------------------------------------------------------

void lexError(const char *msg) { report(compilerError(), sources().reported, msg); }

void lexSyntaxError(const char *expected) {
  const SourcePlace &p = sources().reported;
  std::string msg = "syntax error: found " + describeFound(p);
  if (expected && *expected) msg += std::string(", expected ") + expected;
  report(compilerError(), p, msg.c_str());
}

const char *lexParserMessage(const char *msg) {
  if (strcmp(msg, "memory exhausted") == 0) return "parser stack overflow";
  return msg;
}

void lexScanWarning(const char *msg) { report(SWF_warn, lexMatchedPlace(), msg); }

void lexWarning(const char *msg) { report(SWF_warn, sources().reported, msg); }

void lexScanError(const char *msg) { report(compilerError(), lexMatchedPlace(), msg); }

void ExpectedTokens::add(const char *name) {
  if (count < static_cast<int>(sizeof names / sizeof names[0])) names[count++] = name;
  else ++more;
}

void lexDescribeExpected(const ExpectedTokens &e, char *out, int size) {
  std::string items[12];
  int n = 0;
  if (e.statement) items[n++] = "a statement";
  else if (e.expression) items[n++] = "an expression";
  else if (e.name) items[n++] = "a name";
  if (e.instruction) items[n++] = "an instruction";
  for (int i = 0; i < e.count && n < 10; ++i) {
    const char *name = e.names[i];
    items[n++] = name[0] == '\'' ? std::string(name) : "'" + std::string(name) + "'";
  }
  if (e.operation) items[n++] = "an operator";
  if (e.end) items[n++] = "the end of the script";
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i > 0) s += (i == n - 1 && !e.more) ? " or " : ", ";
    s += items[i];
  }
  if (e.more) s += ", ...";
  snprintf(out, static_cast<size_t>(size), "%s", s.c_str());
}
