// lexcommon.cpp -- line bookkeeping and messages of the scanners.
#include "actioncompiler/lexcommon.h"

#include <cstdio>
#include <cstring>

#include "actioncompiler/context.h"
#include "tulo.h"

namespace {
CompilerContext::Lines &lines() { return compilerContext().lines; }
}  // namespace

// Has to come after compilerResetState, which would clear both routines stored here.
void lexStart(int debug, void (*reportError)(const char *msg), void (*releaseScanner)(void)) {
  CompilerContext::Lines &l = lines();
  l.debug = debug;
  l.number = 0;
  l.column = 0;
  l.current = l.text[0];
  l.length = 0;
  l.text[0][0] = l.text[1][0] = '\0';
  compilerContext().reportError = reportError;
  compilerContext().releaseScanner = releaseScanner;
}

// Text past 1023 characters is dropped while the column still advances by n, so on a very long
// line the column exceeds the stored text.
void lexAddText(const char *text, int n) {
  CompilerContext::Lines &l = lines();
  for (int i = 0; i < n; ++i)
    if (l.length < kLineTextSize - 1) l.current[l.length++] = text[i];
  l.current[l.length] = '\0';
  l.column += n;
  if (l.debug) fwrite(text, 1, static_cast<size_t>(n), stdout);
}

void lexEndLine() {
  CompilerContext::Lines &l = lines();
  l.current[l.length] = '\0';
  ++l.number;
  l.column = 0;
  // The two buffers alternate: when number goes from 2 to 3, text[1] becomes current and text[0]
  // keeps the line just ended.
  l.current = l.text[l.number & 1];
  l.length = 0;
  l.current[0] = '\0';
  if (l.debug) fputc('\n', stdout);
}

// Needs n of at least 2. Skipped stars do not advance the column either: a seven-character comment
// around a*b adds 5.
void lexCountComment(const char *text, int n) {
  lexAddText(text, 2);  // the opening "/*"
  for (int i = 2; i < n; ++i) {
    if (text[i] == '\n') lexEndLine();
    else if (text[i] != '*') lexAddText(text + i, 1);
  }
}

char *lexCopyText(const char *text, int n) {
  char *s = tulo::allocArray<char>(static_cast<size_t>(n) + 1);
  memcpy(s, text, static_cast<size_t>(n));
  s[n] = '\0';
  return s;
}

// In one pass: the text only shrinks, so the write position never passes
// the read position.
void lexUnescape(char *s) {
  char *out = s;
  for (const char *in = s; *in; ++in) {
    if (*in != '\\') {
      *out++ = *in;
      continue;
    }
    char c = *++in;
    // A lone backslash at the end is dropped; stopping here keeps the loop's increment from
    // stepping past the terminator.
    if (c == '\0') break;
    switch (c) {
      case 'b': c = '\b'; break;
      case 'f': c = '\f'; break;
      case 'n': c = '\n'; break;
      case 'r': c = '\r'; break;
      case 't': c = '\t'; break;
      case 'u':
      // The letter itself is kept after the warning, so \x41 becomes x41.
      case 'x': lexWarning("unsupported escape sequence"); break;
      default: break;
    }
    *out++ = c;
  }
  *out = '\0';
}

void lexError(const char *msg, const char *tokenText) {
  const CompilerContext::Lines &l = lines();
  if (tokenText && tokenText[0] != '\0') {
    // The field width places the caret: at column 5 it is printed after four spaces. Fetching the
    // callback through compilerError makes the compilation fail.
    compilerError()("\n%s\n%*s\nLine %i:  Reason: '%s'\n", l.current, l.column, "^", l.number + 1,
                    msg);
  } else {
    // With no token text, msg is ignored and only the line number is reported.
    compilerError()("\nLine %d: Reason: 'Unexpected EOF found while looking for input.'\n",
                    l.number + 1);
  }
}

const char *lexParserMessage(const char *msg) {
  if (strcmp(msg, "memory exhausted") == 0) return "parser stack overflow";
  return msg;
}

// One report: the default handler ends every report's line, so four
// reports would print the parts apart.
void lexWarning(const char *msg) {
  // Reported through SWF_warn and not counted as an error, so the compilation can still return
  // code.
  const CompilerContext::Lines &l = lines();
  const char *previous = l.number > 0 ? l.text[(l.number - 1) & 1] : nullptr;
  if (previous)
    SWF_warn("\n%s\n%s\n%*s\nLine %4.4d:  Reason: '%s' \n", previous, l.current, l.column, "^",
             l.number + 1, msg);
  else
    SWF_warn("\n%s\n%*s\nLine %4.4d:  Reason: '%s' \n", l.current, l.column, "^", l.number + 1,
             msg);
}
