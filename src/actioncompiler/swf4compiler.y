/* swf4compiler -- grammar of the SWF4 script dialect.
 *
 * Every rule builds the bytecode of its construct from the code of its
 * parts, bottom-up; each action calls one builder (build.h).  The program
 * is its statements in source order; there are no functions, objects,
 * local variables or registers. */
%code requires {
#include "actioncompiler/swf4compiler.h"
}

%code {
#include "actioncompiler/build.h"
#include "actioncompiler/lexcommon.h"
#include "tulo.h"

// The parse stack may not grow beyond this many entries.
#define YYMAXDEPTH 10000
// The parser's own messages, as the dialects word them.
#define YY_(msg) lexParserMessage(msg)

// The parser hands its parameter to the error routine as well.
inline void swf4error(void *, const char *msg) { swf4error(msg); }

using namespace codegen;
}

%define api.prefix {swf4}
/* Resolved by the default shift: the literal forms of frameLoaded(3),
 * gotoFrame(3), gotoFrame("a"), setTarget("a") and tellTarget("a") win
 * over the expression forms, and a path followed by ':' names a variable
 * of that clip ("c ? /a : b" reads the variable /a:b). */
%expect 6
%parse-param {void *result}

%union {
  Buffer action;
  char *str;
  SWFActionFunction function;
  SWFGetUrl2Method getURLMethod;
  int op;
}

%destructor { destroyBuffer($$); } <action>
%destructor { free($$); } <str>

/* Keywords. */
%token BREAK CONTINUE ELSE FOR IF WHILE DO EVAL TIME RANDOM LENGTH INT CONCAT
%token DUPLICATECLIP REMOVECLIP TRACE STARTDRAG STOPDRAG ORD CHR CALLFRAME GETURL
%token GETURL1 LOADMOVIE LOADVARIABLES SUBSTR GETPROPERTY NEXTFRAME PREVFRAME PLAY
%token STOP TOGGLEQUALITY STOPSOUNDS GOTOFRAME GOTOANDPLAY FRAMELOADED SETTARGET
%token TELLTARGET THIS
/* Operators. */
%token INC DEC LE GE EQ NE LAN LOR MEQ DEQ IEQ SEQ STREQ STRNE STRCMP PARENT

%token <str> NUMBER STRING IDENTIFIER PATH
%token <getURLMethod> GETURL_METHOD

%type <action> elems elem stmt statements assign_stmts assign_stmts_opt
%type <action> if_stmt iter_stmt cont_stmt break_stmt frame_test
%type <action> void_function_call function_call pf_expr
%type <action> rhs_expr lhs_expr expr expr_opt assign_stmt
%type <str> variable sprite path
%type <op> assignop

/* Loosest to tightest. */
%precedence NOELSE
%precedence ELSE
%precedence '='
%left '?' ':'
%left LOR LAN
%left EQ NE STREQ STRNE
%left STRCMP '<' '>' LE GE
%left '&'
%left '+' '-'
%left '*' '/'
%precedence UMINUS '!'

%%

program
  : elems                               { buildProgram4(result, $1); }
  ;

elems
  : elem
  | elems elem                          { $$ = join($1, $2); }
  ;

elem
  : stmt
  ;

stmt
  : '{' '}'                             { $$ = NULL; }
  | '{' statements '}'                  { $$ = $2; }
  | ';'                                 { $$ = NULL; }
  | assign_stmt ';'
  | if_stmt
  | iter_stmt
  | cont_stmt
  | break_stmt
  ;

statements
  : stmt
  | statements stmt                     { $$ = join($1, $2); }
  ;

assign_stmts
  : assign_stmt
  | assign_stmts ',' assign_stmt        { $$ = join($1, $3); }
  ;

assign_stmts_opt
  : %empty                              { $$ = NULL; }
  | assign_stmts
  ;

expr_opt
  : %empty                              { $$ = NULL; }
  | expr
  ;

/* The wait action of a frame-load test; an integer literal by itself is
 * the literal form. */
frame_test
  : FRAMELOADED '(' NUMBER ')'          { $$ = waitForFrame($3); }
  | FRAMELOADED '(' expr ')'            { $$ = waitForFrameExpr($3); }
  ;

if_stmt
  : IF '(' frame_test ')' stmt ELSE stmt
                                        { $$ = buildIfFrameLoadedElse($3, $5, $7); }
  | IF '(' frame_test ')' stmt %prec NOELSE
                                        { $$ = buildIfFrameLoaded($3, $5); }
  | IF '(' '!' frame_test ')' stmt %prec NOELSE
                                        { $$ = buildIfNotFrameLoaded($4, $6); }
  | IF '(' expr ')' stmt ELSE stmt      { $$ = buildIfElse($3, $5, $7); }
  | IF '(' expr ')' stmt %prec NOELSE   { $$ = buildIf($3, $5); }
  ;

loop_start
  : %empty                              { addctx(CTX_LOOP); }
  ;

while_start
  : WHILE                               { addctx(CTX_LOOP); }
  ;

do_start
  : DO                                  { addctx(CTX_LOOP); }
  ;

iter_stmt
  : while_start '(' '!' frame_test ')' stmt
                                        { $$ = buildWhileNotFrameLoaded($4, $6); }
  | while_start '(' expr ')' stmt       { $$ = buildWhile($3, $5); }
  | do_start stmt WHILE '(' expr ')'    { $$ = buildDoWhile($2, $5); }
  | FOR '(' assign_stmts_opt ';' expr_opt ';' assign_stmts_opt ')' loop_start stmt
                                        { $$ = buildFor4($3, $5, $7, $10); }
  ;

cont_stmt
  : CONTINUE ';'                        { $$ = buildContinue(); }
  ;

break_stmt
  : BREAK ';'                           { $$ = buildBreak(); }
  ;

void_function_call
  : STOPDRAG '(' ')'                    { $$ = buildOp0(SWFACTION_STOPDRAGMOVIE); }
  | CALLFRAME '(' variable ')'          { $$ = buildCallFrameName($3); }
  | CALLFRAME '(' STRING ')'            { $$ = buildCallFrameName($3); }
  | REMOVECLIP '(' expr ')'             { $$ = buildOp($3, SWFACTION_REMOVECLIP); }
  | TRACE '(' expr ')'                  { $$ = buildOp($3, SWFACTION_TRACE); }
  | GETURL '(' expr ',' expr ')'        { $$ = buildGetURL2($3, $5, 0); }
  | GETURL '(' expr ',' expr ',' GETURL_METHOD ')'
                                        { $$ = buildGetURL2($3, $5, $7); }
  | GETURL1 '(' STRING ',' STRING ')'   { $$ = buildGetURL1($3, $5); }
  | LOADMOVIE '(' expr ',' expr ')'     { $$ = buildGetURL2($3, $5, 0x40); }
  | LOADMOVIE '(' expr ',' expr ',' GETURL_METHOD ')'
                                        { $$ = buildGetURL2($3, $5, 0x40 | $7); }
  | LOADVARIABLES '(' expr ',' expr ')' { $$ = buildGetURL2($3, $5, 0x80); }
  | LOADVARIABLES '(' expr ',' expr ',' GETURL_METHOD ')'
                                        { $$ = buildGetURL2($3, $5, 0x80 | $7); }
  | STARTDRAG '(' expr ',' expr ')'     { $$ = buildStartDrag($3, $5); }
  | STARTDRAG '(' expr ',' expr ',' expr ',' expr ',' expr ',' expr ')'
                                        { $$ = buildStartDragRect($3, $5, $7, $9, $11, $13); }
  | DUPLICATECLIP '(' expr ',' expr ',' expr ')'
                                        { $$ = buildDuplicateClip4($3, $5, $7); }
  | NEXTFRAME '(' ')'                   { $$ = buildOp0(SWFACTION_NEXTFRAME); }
  | PREVFRAME '(' ')'                   { $$ = buildOp0(SWFACTION_PREVFRAME); }
  | PLAY '(' ')'                        { $$ = buildOp0(SWFACTION_PLAY); }
  | STOP '(' ')'                        { $$ = buildOp0(SWFACTION_STOP); }
  | TOGGLEQUALITY '(' ')'               { $$ = buildOp0(SWFACTION_TOGGLEQUALITY); }
  | STOPSOUNDS '(' ')'                  { $$ = buildOp0(SWFACTION_STOPSOUNDS); }
  | GOTOFRAME '(' NUMBER ')'            { $$ = buildGotoFrameNumber($3); }
  | GOTOFRAME '(' STRING ')'            { $$ = buildStringAction(SWFACTION_GOTOLABEL, $3); }
  | GOTOFRAME '(' expr ')'              { $$ = buildGotoExpr($3, 0); }
  | GOTOANDPLAY '(' expr ')'            { $$ = buildGotoExpr($3, 1); }
  | SETTARGET '(' STRING ')'            { $$ = buildStringAction(SWFACTION_SETTARGET, $3); }
  | SETTARGET '(' expr ')'              { $$ = buildOp($3, SWFACTION_SETTARGETEXPRESSION); }
  | TELLTARGET '(' STRING ')' stmt      { $$ = buildTellTarget($3, $5); }
  | TELLTARGET '(' expr ')' stmt        { $$ = buildTellTargetExpr($3, $5); }
  ;

function_call
  : EVAL '(' expr ')'                   { $$ = buildOp($3, SWFACTION_GETVARIABLE); }
  | TIME '(' ')'                        { $$ = buildOp0(SWFACTION_GETTIMER); }
  | RANDOM '(' expr ')'                 { $$ = buildOp($3, SWFACTION_RANDOM); }
  | LENGTH '(' expr ')'                 { $$ = buildOp($3, SWFACTION_STRINGLENGTH); }
  | INT '(' expr ')'                    { $$ = buildOp($3, SWFACTION_INT); }
  | ORD '(' expr ')'                    { $$ = buildOp($3, SWFACTION_ORD); }
  | CHR '(' expr ')'                    { $$ = buildOp($3, SWFACTION_CHR); }
  | CONCAT '(' expr ',' expr ')'        { $$ = buildBinary($3, $5, SWFACTION_STRINGCONCAT); }
  | SUBSTR '(' expr ',' expr ',' expr ')'
                                        { $$ = buildTernary($3, $5, $7, SWFACTION_SUBSTRING); }
  | GETPROPERTY '(' expr ',' STRING ')' { $$ = buildGetProperty($3, $5); }
  ;

/* As statements, l++ and l-- leave nothing on the stack. */
pf_expr
  : lhs_expr INC                        { $$ = buildIncDecStmt4($1, SWFACTION_ADD); }
  | lhs_expr DEC                        { $$ = buildIncDecStmt4($1, SWFACTION_SUBTRACT); }
  ;

/* "-" before a number literal pushes the negated text (buildNegate4). */
rhs_expr
  : function_call
  | '(' rhs_expr ')'                    { $$ = parenthesized($2); }
  | NUMBER                              { $$ = numberLiteral($1); }
  | STRING                              { $$ = pushName($1); }
  | variable                            { $$ = buildGetVariable($1); }
  | path                                { $$ = pushName($1); }
  | sprite '.' IDENTIFIER               { $$ = buildPropertyRead($1, $3); }
  | INC sprite '.' IDENTIFIER           { $$ = buildPropertyIncDecExpr($2, $4, SWFACTION_ADD); }
  | INC lhs_expr                        { $$ = buildIncDecExpr4($2, SWFACTION_ADD); }
  | DEC sprite '.' IDENTIFIER           { $$ = buildPropertyIncDecExpr($2, $4, SWFACTION_SUBTRACT); }
  | DEC lhs_expr                        { $$ = buildIncDecExpr4($2, SWFACTION_SUBTRACT); }
  | '-' rhs_expr %prec UMINUS           { $$ = buildNegate4($2); }
  | '!' rhs_expr                        { $$ = buildNot($2); }
  | lhs_expr '=' rhs_expr               { $$ = buildAssignExpr4($1, $3); }
  | rhs_expr '*' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_MULTIPLY); }
  | rhs_expr '/' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_DIVIDE); }
  | rhs_expr '+' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_ADD); }
  | rhs_expr '-' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_SUBTRACT); }
  | rhs_expr '&' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_STRINGCONCAT); }
  | rhs_expr '<' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_LESSTHAN); }
  | rhs_expr '>' rhs_expr               { $$ = buildBinary($3, $1, SWFACTION_LESSTHAN); }
  | rhs_expr LE rhs_expr                { $$ = buildBinaryNot($3, $1, SWFACTION_LESSTHAN); }
  | rhs_expr GE rhs_expr                { $$ = buildBinaryNot($1, $3, SWFACTION_LESSTHAN); }
  | rhs_expr STRNE rhs_expr             { $$ = buildBinaryNot($1, $3, SWFACTION_STRINGEQ); }
  | rhs_expr STREQ rhs_expr             { $$ = buildBinary($1, $3, SWFACTION_STRINGEQ); }
  | rhs_expr STRCMP rhs_expr            { $$ = buildBinary($1, $3, SWFACTION_STRINGCOMPARE); }
  | rhs_expr EQ rhs_expr                { $$ = buildBinary($1, $3, SWFACTION_EQUAL); }
  | rhs_expr NE rhs_expr                { $$ = buildBinaryNot($1, $3, SWFACTION_EQUAL); }
  | rhs_expr LAN rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_LOGICALAND); }
  | rhs_expr LOR rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_LOGICALOR); }
  | rhs_expr '?' rhs_expr ':' rhs_expr  { $$ = buildConditional($1, $3, $5); }
  ;

/* A variable of this clip, or of the clip a path names. */
variable
  : IDENTIFIER
  | path ':' IDENTIFIER                 { $$ = variablePath($1, $3); }
  ;

/* A clip path other than a plain name: a plain name is a variable, but
 * the clip of a property. */
path
  : THIS                                { $$ = tulo::dupString(""); }
  | '.'                                 { $$ = tulo::dupString(""); }
  | '/'                                 { $$ = tulo::dupString("/"); }
  | PARENT                              { $$ = tulo::dupString(".."); }
  | PATH
  ;

sprite
  : path
  | IDENTIFIER
  ;

/* Code that pushes the name of a variable. */
lhs_expr
  : variable                            { $$ = pushName($1); }
  | STRING                              { $$ = pushName($1); }
  | '(' rhs_expr ')'                    { $$ = parenthesized($2); }
  ;

assignop
  : MEQ                                 { $$ = SWFACTION_MULTIPLY; }
  | DEQ                                 { $$ = SWFACTION_DIVIDE; }
  | IEQ                                 { $$ = SWFACTION_ADD; }
  | SEQ                                 { $$ = SWFACTION_SUBTRACT; }
  ;

assign_stmt
  : pf_expr
  | void_function_call
  | INC lhs_expr                        { $$ = buildIncDecStmt4($2, SWFACTION_ADD); }
  | DEC lhs_expr                        { $$ = buildIncDecStmt4($2, SWFACTION_SUBTRACT); }
  | INC sprite '.' IDENTIFIER           { $$ = buildPropertyIncDecStmt($2, $4, SWFACTION_ADD); }
  | DEC sprite '.' IDENTIFIER           { $$ = buildPropertyIncDecStmt($2, $4, SWFACTION_SUBTRACT); }
  | lhs_expr '=' rhs_expr               { $$ = buildBinary($1, $3, SWFACTION_SETVARIABLE); }
  | lhs_expr assignop rhs_expr          { $$ = buildUpdateStmt4($1, $2, $3); }
  | sprite '.' IDENTIFIER '=' rhs_expr  { $$ = buildSetProperty($1, $3, $5); }
  | sprite '.' IDENTIFIER assignop rhs_expr
                                        { $$ = buildPropertyUpdate($1, $3, $4, $5); }
  ;

expr
  : rhs_expr
  ;

%%
