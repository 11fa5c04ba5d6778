// lexcommon.h -- what the scanners of both dialects share: the bookkeeping
// of the script's lines (the current and the previous line's text, the line
// number and the column) and the compile-time messages that show them.
#ifndef TULO_ACTIONCOMPILER_LEXCOMMON_H
#define TULO_ACTIONCOMPILER_LEXCOMMON_H

// A new script: line 1, column 0, no text yet.  debug echoes every token
// (and every comment character) to standard output.  reportError is the
// dialect's error routine, used for faults the builders find;
// releaseScanner frees the scanner's buffers when the compiler's working
// state is reset.
void lexStart(int debug, void (*reportError)(const char *msg), void (*releaseScanner)(void));
// n characters of the current line were consumed (a token, white space,
// comment text): their text is kept and the column advances.
void lexAddText(const char *text, int n);
// A line feed: the current line becomes the previous one.
void lexEndLine();
// A block comment of n characters: its text counts for the line, apart
// from the '*' characters examined as a possible end; line feeds end lines.
void lexCountComment(const char *text, int n);
// A copy of n characters of text, zero-terminated.
char *lexCopyText(const char *text, int n);
// Replaces the escapes of a string literal in place: \b \f \n \r \t, and
// any other character after a backslash stands for itself (\u and \x with
// the warning "unsupported escape sequence").
void lexUnescape(char *s);

// The parser's error report, with the current line up to the position, a
// caret under the column, the line number and msg; at the end of the
// script (tokenText empty) the end-of-script form.
void lexError(const char *msg, const char *tokenText);
// The parser generator's own messages as the dialects word them: "memory
// exhausted" is "parser stack overflow".
const char *lexParserMessage(const char *msg);
// A warning in one report: the previous line (once a line has ended), the
// current line, the caret, the line number in four digits and msg.
void lexWarning(const char *msg);

#endif
