// lexcommon.h -- what the scanners of both dialects share: the texts they
// read (the script and the files it includes), the places of tokens in
// them, and the compile-time messages that show those places.
//
// A message names the source (when it has a name), the line and the
// column, then shows the line with a caret under the place:
//
//   prog.as:2:5: syntax error: found ';', expected an expression
//   b = ;
//       ^
#ifndef TULO_ACTIONCOMPILER_LEXCOMMON_H
#define TULO_ACTIONCOMPILER_LEXCOMMON_H

#include "actioncompiler/context.h"

// A new script: its text (the caller's, kept for the messages) and its
// name (copied; null for none).  debug echoes every token (and every
// comment character) to standard output.  reportError is the dialect's
// error routine, used for faults the builders find; releaseScanner frees
// the scanner's buffers when the compiler's working state is reset.
void lexStart(const char *script, int length, const char *name, int debug,
              void (*reportError)(const char *msg), void (*releaseScanner)(void));
// The script's name, for the messages (copied; null for none).
void lexNameScript(const char *name);
// The scanner reads the text being read (the script, or the file just
// included) from its own copy of it, starting at scanned.
void lexScanning(const char *scanned);
// The scanner matched the n bytes at text, in its copy of the text being
// read (a token, white space, a comment, a line end): they are the place
// of the next message about what it matched.  Inline: it runs for every
// match.  lexEcho is the debug echo.
void lexEcho(const char *text, int n);
inline void lexMatched(const char *text, int n) {
  CompilerContext::Sources &s = compilerContext().sources;
  s.matchText = text;
  s.matchLength = n;
  if (s.debug) lexEcho(text, n);
}
// The place of what the scanner matched last.
inline SourcePlace lexMatchedPlace() {
  const CompilerContext::Sources &s = compilerContext().sources;
  const CompilerContext::Sources::Reading &r = s.reading[s.depth];
  // (no copy is known to a scanner driven without lexStart, in a test)
  if (!s.matchText || !r.scanned) return s.lastMatch;
  return {r.file, static_cast<int>(s.matchText - r.scanned), s.matchLength, PLACE_TOKEN};
}
// A line ended (a line feed, or the end of an included file).
void lexLineEnded();
// Frees the texts read and their names.
void lexReleaseSources();

// The token the parser now holds is the one matched last, or the end of
// the script when token is 0 (lexReportEnd).
void lexReportEnd();
inline void lexReportMatched(int token) {
  if (token != 0) compilerContext().sources.reported = lexMatchedPlace();
  else lexReportEnd();
}
// The place of the token the parser now holds.
void lexReportPlace(const SourcePlace &place);

// An #include "name" line: the text of the file, read through the host's
// include function, relative to the file that includes it.  The scanner
// reads it next and leaves it at its end (lexIncludeEnded).  Null after a
// report (no include function, a file that cannot be read, includes nested
// too deep); the line is then skipped.
const char *lexInclude(const char *name, int *length);
// The end of an included file; false at the end of the script itself.
bool lexIncludeEnded();

// A copy of n characters of text, zero-terminated, to be freed or given
// back through lexRecycleText.
char *lexCopyText(const char *text, int n);
// Takes back a copy lexCopyText made, for one of the next names.
void lexRecycleText(char *s);
// Replaces the escapes of a string literal in place: \b \f \n \r \t, and
// any other character after a backslash stands for itself (\u and \x with
// the warning "unsupported escape sequence").
void lexUnescape(char *s);
// A string literal's text for the movie: movies of version 6 and above
// hold UTF-8, older players read their strings as Windows-1252, so UTF-8
// text is converted, in place; text that is not UTF-8 is taken to be in
// the old encoding already.  A character that encoding lacks leaves the
// string as written, with a warning.
void lexEncodeString(char *s);

// An error at the token the parser holds.
void lexError(const char *msg);
// A syntax error at the token the parser holds: "syntax error: found X,
// expected Y", where expected lists what the grammar could take there.
void lexSyntaxError(const char *expected);
// The parser generator's own messages as the dialects word them: "memory
// exhausted" is "parser stack overflow".
const char *lexParserMessage(const char *msg);
// A warning about the text the scanner matched last (a string literal),
// or, from a builder, about the token the parser holds.
void lexScanWarning(const char *msg);
void lexWarning(const char *msg);
// An error about the text the scanner matched last.
void lexScanError(const char *msg);

// The names of what a parser expects, joined for a syntax error: kinds
// stand for whole groups of tokens.
struct ExpectedTokens {
  bool statement = false;   // any statement may start here
  bool expression = false;  // any expression may start here
  bool name = false;        // a name (of a member, a parameter)
  bool operation = false;   // an operator may continue the expression
  bool instruction = false; // an assembler instruction
  bool end = false;         // the end of the script
  const char *names[8] = {};  // other tokens, as the grammar names them
  int count = 0;
  int more = 0;             // tokens beyond names
  void add(const char *name);
};
// "a statement, ')' or the end of the script".
void lexDescribeExpected(const ExpectedTokens &e, char *out, int size);

#endif
