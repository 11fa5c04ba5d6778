/* swf5compiler -- grammar of the SWF5 script dialect.
 *
 * Every rule builds the bytecode of its construct from the code of its
 * parts, bottom-up; there is no syntax tree.  Each action calls one builder
 * (build.h), which owns the byte layout.  Function declarations are
 * collected apart from the other statements so that they run first, in the
 * script or in the function around them.
 *
 * A statement is an expression, which the builders turn into its
 * statement form (an assignment sets and leaves nothing, a call's result
 * is dropped), or one of the statement keywords.  The scanner hands over a
 * semicolon wherever a statement ends without one (swf5token). */
%code requires {
#include "actioncompiler/swf5compiler.h"
}
/* The value of the token the scanner returned last. */
%code provides {
extern SWF5STYPE swf5lval;
}

%code {
#include <cstring>

#include "actioncompiler/build.h"
#include "actioncompiler/lexcommon.h"
#include "tulo.h"

// The parse stack may not grow beyond this many entries.
#define YYMAXDEPTH 10000
// The parser's own messages, as the dialects word them.
#define YY_(msg) lexParserMessage(msg)
// The parser reads its tokens through the statement-end filter.  It
// keeps its token and value apart from the scanner's (api.pure): the value
// of a token is in the first 8 bytes of swf5lval (a text, an integer or a
// number).
#undef yylex
static_assert(sizeof(char *) <= sizeof(double) && sizeof(int) <= sizeof(double),
              "a token's value fits the first 8 bytes");
static inline int yylex(YYSTYPE *value) {
  const int t = swf5token();
  memcpy(value, &swf5lval, sizeof(double));
  return t;
}

// The parser hands its parameter to the error routine as well.
inline void swf5error(void *, const char *msg) { swf5error(msg); }

using namespace codegen;
}

%define api.prefix {swf5}
%define parse.error custom
%define parse.lac full
%define api.pure full
/* Resolved by the default shift: "var a, b" in a for header declares both;
 * "new instanceof" names the class instanceof; gotoFrame(3),
 * gotoFrame("a") and setTarget("a") take their literal forms; "new a.b"
 * and "new a[k]" construct the member (not the member of what "new a"
 * makes). */
%expect 7
%parse-param {void *result}

%union {
  Buffer action;
  char *str;
  SWFGetUrl2Method getURLMethod;
  int op;
  int intVal;
  int len;
  double doubleVal;
  struct exprlist_s exprlist;
  struct arglist_s args;
  struct switchcase switchcase;
  struct switchcases switchcases;
  struct lvalue_s lval;
}

%destructor { destroyBuffer($$); } <action>
%destructor { free($$); } <str>
%destructor { destroyBuffer($$.buffer); } <exprlist>
%destructor { argsRelease(&$$); } <args>
%destructor { destroyBuffer($$.cond); destroyBuffer($$.action); } <switchcase>
%destructor {
  for (int i = 0; i < $$.count; ++i) {
    destroyBuffer($$.list[i].cond);
    destroyBuffer($$.list[i].action);
  }
  free($$.list);
} <switchcases>
%destructor { destroyBuffer($$.obj); destroyBuffer($$.ident); destroyBuffer($$.memexpr); } <lval>

/* Keywords. */
%token BREAK "break" CONTINUE "continue" FUNCTION "function" ELSE "else" SWITCH "switch"
%token CASE "case" DEFAULT "default" FOR "for" IN "in" IF "if" WHILE "while" DO "do"
%token VAR "var" NEW "new" DELETE "delete" RETURN "return" WITH "with" ASM "asm"
%token EVAL "eval" TYPEOF "typeof" TYPEOF_CALL "typeof(" INSTANCEOF "instanceof"
%token VOID "void" RANDOM "random" GETTIMER "getTimer" LENGTH "length" CONCAT "concat"
%token SUBSTR "substr" TRACE "trace" INT "int" ORD "ord" CHR "chr" GETURL "getURL"
%token GETURL1 "getURL1" NEXTFRAME "nextFrame" PREVFRAME "prevFrame" PLAY "play"
%token STOP "stop" TOGGLEQUALITY "toggleQuality" STOPSOUNDS "stopSounds"
%token CALLFRAME "callFrame" GOTOFRAME "gotoFrame" SETTARGET "setTarget"
%token LOADVARIABLES "loadVariables" LOADMOVIE "loadMovie"
%token LOADVARIABLESNUM "loadVariablesNum" LOADMOVIENUM "loadMovieNum"
%token DUPLICATEMOVIECLIP "duplicateMovieClip" REMOVEMOVIECLIP "removeMovieClip"
%token GETPROPERTY "getProperty" SETPROPERTY "setProperty" TELLTARGET "tellTarget"
%token IFFRAMELOADED "ifFrameLoaded" NULLVAL "null" NEWLINE "newline"
/* A brace that opens an object literal: the scanner tells it from one that
 * opens a block (swf5token). */
%token OBJECT_BRACE "{ of an object"
/* Assembler mnemonics (keywords only inside asm blocks). */
%token DUP SWAP POP PUSH SETREGISTER CALLFUNCTION CALLMETHOD AND OR XOR MODULO ADD
%token LESSTHAN EQUALS INC DEC ENUMERATE INITOBJECT INITARRAY GETMEMBER SETMEMBER
%token SHIFTLEFT SHIFTRIGHT SHIFTRIGHT2 VAREQUALS OLDADD SUBTRACT MULTIPLY DIVIDE
%token OLDEQUALS OLDLESSTHAN LOGICALAND LOGICALOR NOT STRINGEQ STRINGLENGTH SUBSTRING
%token GETVARIABLE SETVARIABLE SETTARGETEXPRESSION STARTDRAG STOPDRAG STRINGLESSTHAN
%token MBLENGTH MBSUBSTRING MBORD MBCHR BRANCHALWAYS BRANCHIFTRUE GETURL2 POST GET END
/* Operators. */
%token INCR "++" DECR "--" LE "<=" GE ">=" EQ "==" NE "!=" STRICTEQ "===" STRICTNE "!=="
%token LAN "&&" LOR "||" IEQ "+=" SEQ "-=" MEQ "*=" DEQ "/=" AEQ "&=" OEQ "|=" SHL "<<"
%token SHR ">>" SHR2 ">>>" SHLEQ "<<=" SHREQ ">>=" SHR2EQ ">>>=" REQ "%=" XEQ "^="

%token <str> STRING "string" IDENTIFIER "name" REGISTER "register"
%token <intVal> INTEGER "integer" BOOLEAN "boolean"
%token <doubleVal> DOUBLE "number"

%type <action> stmt stmts stmts_opt if_stmt iter_stmt cont_stmt break_stmt
%type <action> switch_stmt return_stmt with_stmt function_decl assign_stmt simple_stmt
%type <action> assign_stmts assign_stmts_opt init_vars init_var expr_opt
%type <action> expr member_base call new_expr
%type <action> void_function_call anon_function_decl level opcode_block
%type <action> tell_target_stmt frame_loaded_stmt
%type <str> identifier keyword_name name property property_key
%type <exprlist> formals_list objexpr_list
%type <args> expr_list
%type <switchcase> switch_case
%type <switchcases> switch_cases
%type <lval> lvalue new_target
%type <op> incdecop assignop
%type <intVal> urlmethod
%type <len> opcode_list opcode push_list push_item

/* Loosest to tightest, as in ActionScript: a ? b : c ? d : e is
 * a ? b : (c ? d : e), a || b && c is a || (b && c), a & b == c is
 * a & (b == c), -a instanceof B is (-a) instanceof B. */
%precedence NOELSE
%precedence ELSE
%precedence '='
%right '?' ':'
%left LOR
%left LAN
%left '|'
%left '^'
%left '&'
%left EQ NE STRICTEQ STRICTNE
%left '<' '>' LE GE INSTANCEOF
%left SHL SHR SHR2
%left '+' '-'
%left '*' '/' '%'
%precedence UMINUS '!' TYPEOF VOID

%%

program
  : %empty                { buildEmptyProgram(result); }
  | code_body             { buildProgram(result); }
  ;

/* Statements and function declarations, each taken as it comes: the lists
 * name both, not a rule that stands for either, which would take one more
 * reduction for each. */
code_body
  : stmt                  { addTopStatement($1); }
  | function_decl         { addTopFunction($1); }
  | code_body stmt        { addTopStatement($2); }
  | code_body function_decl
                          { addTopFunction($2); }
  ;

/* Functions declared in blocks and in functions run first in the function
 * around them, as at the top level. */
stmts
  : stmt
  | function_decl         { $$ = statement(hoistFunction($1)); }
  | stmts stmt            { $$ = appendStatement($1, $2); }
  | stmts function_decl   { $$ = appendStatement($1, statement(hoistFunction($2))); }
  ;

stmts_opt
  : %empty                { $$ = NULL; }
  | stmts
  ;

emptybraces
  : '{' '}'
  ;

/* Every statement but a break forgets a pending case ending. */
stmt
  : emptybraces           { $$ = statement(NULL); }
  | '{' stmts '}'         { $$ = statement($2); }
  | ';'                   { $$ = statement(NULL); }
  | simple_stmt ';'       { $$ = statement($1); }
  | expr ';'              { $$ = statement(buildExpressionStatement($1)); }
  | if_stmt               { $$ = statement($1); }
  | iter_stmt             { $$ = statement($1); }
  | cont_stmt             { $$ = statement($1); }
  | break_stmt            { $$ = breakStatement($1); }
  | switch_stmt           { $$ = statement($1); }
  | return_stmt           { $$ = statement($1); }
  | with_stmt             { $$ = statement($1); }
  | tell_target_stmt      { $$ = statement($1); }
  | frame_loaded_stmt     { $$ = statement($1); }
  ;

with_stmt
  : with_head '(' expr ')' stmt         { $$ = buildWith($3, $5); }
  ;

with_head
  : WITH                                { addctx(CTX_WITH); }
  ;

tell_target_stmt
  : TELLTARGET '(' expr ')' stmt        { $$ = buildTellTarget5($3, $5); }
  ;

frame_loaded_stmt
  : IFFRAMELOADED '(' expr ')' stmt     { $$ = buildIfFrameLoaded5($3, $5); }
  | IFFRAMELOADED '(' expr ',' expr ')' stmt
                                        { $$ = buildIfFrameLoadedScene($3, $5, $7); }
  ;

return_stmt
  : RETURN ';'                          { $$ = buildReturn(NULL); }
  | RETURN expr ';'                     { $$ = buildReturn($2); }
  ;

if_stmt
  : IF '(' expr ')' stmt ELSE stmt      { $$ = buildIfElse($3, $5, $7); }
  | IF '(' expr ')' stmt %prec NOELSE   { $$ = buildIf($3, $5); }
  ;

switch_stmt
  : switch_start '(' expr ')' '{' switch_cases '}'
                                        { $$ = buildSwitch($3, $6); }
  ;

switch_start
  : SWITCH                              { addctx(CTX_SWITCH); }
  ;

switch_cases
  : %empty                              { $$ = casesEmpty(); }
  | switch_cases switch_case            { $$ = appendCase($1, $2); }
  ;

/* A "break ;" that follows at least one statement of a case and is
 * directly followed by case, default or '}' is the case's own ending
 * (makeCase finds it); anywhere else it is a break statement.  A case
 * with no statements falls through into the next. */
switch_case
  : CASE expr ':' stmts_opt             { $$ = makeCase($2, $4, 1); }
  | DEFAULT ':' stmts_opt               { $$ = makeCase(NULL, $3, 0); }
  ;

function_start
  : FUNCTION                            { beginFunction(); }
  ;

/* Types written after names ("a:Number", "):Void") carry no code. */
function_decl
  : function_start identifier '(' formals_list ')' type_opt stmt
                                        { $$ = buildFunction($2, $4, $7); }
  ;

formals_list
  : %empty                              { $$ = listEmpty(); }
  | identifier type_opt                 { $$ = addFormal(listEmpty(), $1); }
  | formals_list ',' identifier type_opt
                                        { $$ = addFormal($1, $3); }
  ;

type_opt
  : %empty
  | ':' type_name
  ;

type_name
  : identifier                          { free($1); }
  | FUNCTION
  | type_name '.' identifier            { free($3); }
  ;

loop_start
  : %empty                              { addctx(CTX_LOOP); }
  ;

for_in_start
  : %empty                              { addctx(CTX_FOR_IN); }
  ;

while_start
  : WHILE                               { addctx(CTX_LOOP); }
  ;

do_start
  : DO                                  { addctx(CTX_LOOP); }
  ;

/* The object of a for-in loop is any expression: a bare name is handed
 * to the enumeration as a name, anything else is evaluated. */
iter_stmt
  : while_start '(' expr ')' stmt       { $$ = buildWhile($3, $5); }
  | do_start stmt WHILE '(' expr ')'    { $$ = buildDoWhile($2, $5); }
  | FOR '(' assign_stmts_opt ';' expr_opt ';' assign_stmts_opt ')' loop_start stmt
                                        { $$ = buildFor($3, $5, $7, $10); }
  | FOR '(' identifier IN expr ')' for_in_start stmt
                                        { $$ = buildForIn($3, $5, $8, 0); }
  | FOR '(' VAR identifier type_opt IN expr ')' for_in_start stmt
                                        { $$ = buildForIn($4, $7, $10, 1); }
  ;

assign_stmts_opt
  : %empty                              { $$ = NULL; }
  | assign_stmts
  ;

assign_stmts
  : assign_stmt
  | assign_stmts ',' assign_stmt        { $$ = join($1, $3); }
  ;

expr_opt
  : %empty                              { $$ = NULL; }
  | expr
  ;

cont_stmt
  : CONTINUE ';'                        { $$ = buildContinue(); }
  ;

break_stmt
  : BREAK ';'                           { $$ = buildBreak(); }
  ;

/* The statements of a for header.  Those with a keyword are statements
 * too (simple_stmt); an expression, the commonest, is a statement of its
 * own (stmt), a step less. */
assign_stmt
  : simple_stmt
  | expr                                { $$ = buildExpressionStatement($1); }
  ;

simple_stmt
  : ASM '{' opcode_block '}'            { $$ = $3; }
  | VAR init_vars                       { $$ = $2; }
  | void_function_call
  ;

init_vars
  : init_var
  | init_vars ',' init_var              { $$ = join($1, $3); }
  ;

init_var
  : identifier type_opt '=' expr        { $$ = buildVarInit($1, $4); }
  | identifier type_opt                 { $$ = buildVarDecl($1); }
  ;

/* ---- expressions ------------------------------------------------------ */

/* A name: of a variable, a function, a parameter.  The keywords stand for
 * fixed names here, so that they serve as names of members and variables
 * (clip.play(), s.length, x.substr(1)). */
identifier
  : IDENTIFIER
  | keyword_name
  ;

/* The keywords that serve as names (lvalue takes a plain name directly,
 * the commonest operand of all). */
keyword_name
  : NEW                                 { $$ = tulo::dupString("new"); }
  | RANDOM                              { $$ = tulo::dupString("random"); }
  | GETTIMER                            { $$ = tulo::dupString("getTimer"); }
  | LENGTH                              { $$ = tulo::dupString("length"); }
  | CONCAT                              { $$ = tulo::dupString("concat"); }
  | SUBSTR                              { $$ = tulo::dupString("substr"); }
  | TRACE                               { $$ = tulo::dupString("trace"); }
  | INT                                 { $$ = tulo::dupString("int"); }
  | ORD                                 { $$ = tulo::dupString("ord"); }
  | CHR                                 { $$ = tulo::dupString("chr"); }
  | GETURL                              { $$ = tulo::dupString("getURL"); }
  | GETURL1                             { $$ = tulo::dupString("getURL1"); }
  | NEXTFRAME                           { $$ = tulo::dupString("nextFrame"); }
  | PREVFRAME                           { $$ = tulo::dupString("prevFrame"); }
  | PLAY                                { $$ = tulo::dupString("play"); }
  | STOP                                { $$ = tulo::dupString("stop"); }
  | TOGGLEQUALITY                       { $$ = tulo::dupString("toggleQuality"); }
  | STOPSOUNDS                          { $$ = tulo::dupString("stopSounds"); }
  | DUP                                 { $$ = tulo::dupString("dup"); }
  | SWAP                                { $$ = tulo::dupString("swap"); }
  | POP                                 { $$ = tulo::dupString("pop"); }
  | PUSH                                { $$ = tulo::dupString("push"); }
  | SETREGISTER                         { $$ = tulo::dupString("setRegister"); }
  | CALLFUNCTION                        { $$ = tulo::dupString("callFunction"); }
  | CALLMETHOD                          { $$ = tulo::dupString("callMethod"); }
  | AND                                 { $$ = tulo::dupString("and"); }
  | OR                                  { $$ = tulo::dupString("or"); }
  | XOR                                 { $$ = tulo::dupString("xor"); }
  | MODULO                              { $$ = tulo::dupString("modulo"); }
  | ADD                                 { $$ = tulo::dupString("add"); }
  | LESSTHAN                            { $$ = tulo::dupString("lessThan"); }
  | EQUALS                              { $$ = tulo::dupString("equals"); }
  | INC                                 { $$ = tulo::dupString("inc"); }
  | DEC                                 { $$ = tulo::dupString("dec"); }
  | INSTANCEOF                          { $$ = tulo::dupString("instanceof"); }
  | ENUMERATE                           { $$ = tulo::dupString("enumerate"); }
  | INITOBJECT                          { $$ = tulo::dupString("initobject"); }
  | INITARRAY                           { $$ = tulo::dupString("initarray"); }
  | GETMEMBER                           { $$ = tulo::dupString("getmember"); }
  | SETMEMBER                           { $$ = tulo::dupString("setmember"); }
  | SHIFTLEFT                           { $$ = tulo::dupString("shiftleft"); }
  | SHIFTRIGHT                          { $$ = tulo::dupString("shiftright"); }
  | SHIFTRIGHT2                         { $$ = tulo::dupString("shiftright2"); }
  | VAREQUALS                           { $$ = tulo::dupString("varequals"); }
  | OLDADD                              { $$ = tulo::dupString("oldAdd"); }
  | SUBTRACT                            { $$ = tulo::dupString("subtract"); }
  | MULTIPLY                            { $$ = tulo::dupString("multiply"); }
  | DIVIDE                              { $$ = tulo::dupString("divide"); }
  | OLDEQUALS                           { $$ = tulo::dupString("oldequals"); }
  | OLDLESSTHAN                         { $$ = tulo::dupString("oldlessthan"); }
  | LOGICALAND                          { $$ = tulo::dupString("logicaland"); }
  | LOGICALOR                           { $$ = tulo::dupString("logicalor"); }
  | NOT                                 { $$ = tulo::dupString("not"); }
  | STRINGEQ                            { $$ = tulo::dupString("stringeq"); }
  | STRINGLENGTH                        { $$ = tulo::dupString("stringlength"); }
  | SUBSTRING                           { $$ = tulo::dupString("substring"); }
  | GETVARIABLE                         { $$ = tulo::dupString("getvariable"); }
  | SETVARIABLE                         { $$ = tulo::dupString("setvariable"); }
  | SETTARGETEXPRESSION                 { $$ = tulo::dupString("settargetexpression"); }
  | DUPLICATEMOVIECLIP                  { $$ = tulo::dupString("duplicatemovieclip"); }
  | REMOVEMOVIECLIP                     { $$ = tulo::dupString("removemovieclip"); }
  | STARTDRAG                           { $$ = tulo::dupString("startdrag"); }
  | STOPDRAG                            { $$ = tulo::dupString("stopdrag"); }
  | STRINGLESSTHAN                      { $$ = tulo::dupString("stringlessthan"); }
  | MBLENGTH                            { $$ = tulo::dupString("mblength"); }
  | MBSUBSTRING                         { $$ = tulo::dupString("mbsubstring"); }
  | MBORD                               { $$ = tulo::dupString("mbord"); }
  | MBCHR                               { $$ = tulo::dupString("mbchr"); }
  | BRANCHALWAYS                        { $$ = tulo::dupString("branchalways"); }
  | BRANCHIFTRUE                        { $$ = tulo::dupString("branchiftrue"); }
  | GETURL2                             { $$ = tulo::dupString("getURL2"); }
  | POST                                { $$ = tulo::dupString("post"); }
  | GET                                 { $$ = tulo::dupString("get"); }
  | LOADVARIABLES                       { $$ = tulo::dupString("loadvariables"); }
  | LOADMOVIE                           { $$ = tulo::dupString("loadmovie"); }
  | TYPEOF_CALL                         { $$ = tulo::dupString("typeof"); }
  | GETPROPERTY                         { $$ = tulo::dupString("getProperty"); }
  | SETPROPERTY                         { $$ = tulo::dupString("setProperty"); }
  | TELLTARGET                          { $$ = tulo::dupString("tellTarget"); }
  | IFFRAMELOADED                       { $$ = tulo::dupString("ifFrameLoaded"); }
  ;


/* The name of a member or of an object literal's property: any name, and
 * the keywords that cannot name variables (o.default, o.delete). */
name
  : identifier
  | TYPEOF                              { $$ = tulo::dupString("typeof"); }
  | VOID                                { $$ = tulo::dupString("void"); }
  | DELETE                              { $$ = tulo::dupString("delete"); }
  | BREAK                               { $$ = tulo::dupString("break"); }
  | CONTINUE                            { $$ = tulo::dupString("continue"); }
  | FUNCTION                            { $$ = tulo::dupString("function"); }
  | ELSE                                { $$ = tulo::dupString("else"); }
  | SWITCH                              { $$ = tulo::dupString("switch"); }
  | CASE                                { $$ = tulo::dupString("case"); }
  | DEFAULT                             { $$ = tulo::dupString("default"); }
  | FOR                                 { $$ = tulo::dupString("for"); }
  | IN                                  { $$ = tulo::dupString("in"); }
  | IF                                  { $$ = tulo::dupString("if"); }
  | WHILE                               { $$ = tulo::dupString("while"); }
  | DO                                  { $$ = tulo::dupString("do"); }
  | VAR                                 { $$ = tulo::dupString("var"); }
  | RETURN                              { $$ = tulo::dupString("return"); }
  | WITH                                { $$ = tulo::dupString("with"); }
  | EVAL                                { $$ = tulo::dupString("eval"); }
  | CALLFRAME                           { $$ = tulo::dupString("callFrame"); }
  | GOTOFRAME                           { $$ = tulo::dupString("gotoFrame"); }
  | SETTARGET                           { $$ = tulo::dupString("setTarget"); }
  | LOADVARIABLESNUM                    { $$ = tulo::dupString("loadVariablesNum"); }
  | LOADMOVIENUM                        { $$ = tulo::dupString("loadMovieNum"); }
  | NEWLINE                             { $$ = tulo::dupString("newline"); }
  ;

/* A place that can be assigned: a variable (or the variable eval names),
 * a member, an element. */
lvalue
  : IDENTIFIER                          { $$ = makeScannedVariable($1); }
  | keyword_name                        { $$ = makeVariable($1); }
  | EVAL '(' expr ')'                   { $$ = makeVariableExpr($3); }
  | member_base '.' name          { $$ = makeMember($1, $3); }
  | member_base '[' expr ']'            { $$ = makeComputed($1, $3); }
  ;

/* What can be followed by a member, an element or (a call) arguments
 * (these are operands of expr too). */
member_base
  : lvalue                              { $$ = buildReadLvalue($1); }
  | call
  | new_expr
  | '(' expr ')'                        { $$ = parenthesized($2); }
  | STRING                              { $$ = stringLiteral($1); }
  | NEWLINE                             { $$ = pushName(tulo::dupString("\n")); }
  | '[' expr_list ']'                   { $$ = buildArray($2); }
  | OBJECT_BRACE '}'                    { $$ = buildObject(listEmpty()); }
  | OBJECT_BRACE objexpr_list '}'       { $$ = buildObject($2); }
  ;

/* An operand (a place's value, a call, a literal, ...) or an operation.
 * The operands are alternatives of expr itself, those that can be followed
 * by a member as in member_base, rather than of a rule of their own: every
 * operand of a script is reduced a step or two less.  An
 * assignment's value runs as far to the right as it can: the assignments
 * take the precedence of '=', the loosest. */
expr
  : lvalue                              { $$ = buildReadLvalue($1); }
  | call
  | new_expr
  | '(' expr ')'                        { $$ = parenthesized($2); }
  | STRING                              { $$ = stringLiteral($1); }
  | NEWLINE                             { $$ = pushName(tulo::dupString("\n")); }
  | '[' expr_list ']'                   { $$ = buildArray($2); }
  | OBJECT_BRACE '}'                    { $$ = buildObject(listEmpty()); }
  | OBJECT_BRACE objexpr_list '}'       { $$ = buildObject($2); }
  | anon_function_decl
  | incdecop lvalue                     { $$ = buildPreIncDecExpr($2, $1); }
  | lvalue incdecop                     { $$ = buildPostIncDecExpr($1, $2); }
  | INTEGER                             { $$ = intLiteral($1); }
  | DOUBLE                              { $$ = doubleLiteral($1); }
  | BOOLEAN                             { $$ = pushBoolean($1); }
  | NULLVAL                             { $$ = pushNull(); }
  | '-' expr %prec UMINUS               { $$ = buildNegate($2); }
  | '+' expr %prec UMINUS               { $$ = buildToNumber($2); }
  | '~' expr %prec UMINUS               { $$ = buildUnary($2, SWFACTION_BITWISEXOR); }
  | '!' expr                            { $$ = buildNot($2); }
  | TYPEOF expr                         { $$ = buildOp($2, SWFACTION_TYPEOF); }
  | VOID expr                           { $$ = buildVoid($2); }
  | DELETE lvalue                       { $$ = buildDelete($2); }
  | expr LOR expr                       { $$ = buildLogical($1, $3, 0); }
  | expr LAN expr                       { $$ = buildLogical($1, $3, 1); }
  | expr '*' expr                       { $$ = buildBinary($1, $3, SWFACTION_MULTIPLY); }
  | expr '/' expr                       { $$ = buildBinary($1, $3, SWFACTION_DIVIDE); }
  | expr '%' expr                       { $$ = buildBinary($1, $3, SWFACTION_MODULO); }
  | expr '+' expr                       { $$ = buildBinary($1, $3, SWFACTION_NEWADD); }
  | expr '-' expr                       { $$ = buildBinary($1, $3, SWFACTION_SUBTRACT); }
  | expr '&' expr                       { $$ = buildBinary($1, $3, SWFACTION_BITWISEAND); }
  | expr '|' expr                       { $$ = buildBinary($1, $3, SWFACTION_BITWISEOR); }
  | expr '^' expr                       { $$ = buildBinary($1, $3, SWFACTION_BITWISEXOR); }
  | expr SHL expr                       { $$ = buildBinary($1, $3, SWFACTION_SHIFTLEFT); }
  | expr SHR expr                       { $$ = buildBinary($1, $3, SWFACTION_SHIFTRIGHT); }
  | expr SHR2 expr                      { $$ = buildBinary($1, $3, SWFACTION_SHIFTRIGHT2); }
  | expr '<' expr                       { $$ = buildBinary($1, $3, SWFACTION_NEWLESSTHAN); }
  | expr '>' expr                       { $$ = buildBinary($3, $1, SWFACTION_NEWLESSTHAN); }
  | expr LE expr                        { $$ = buildBinaryNot($3, $1, SWFACTION_NEWLESSTHAN); }
  | expr GE expr                        { $$ = buildBinaryNot($1, $3, SWFACTION_NEWLESSTHAN); }
  | expr EQ expr                        { $$ = buildBinary($1, $3, SWFACTION_NEWEQUALS); }
  | expr NE expr                        { $$ = buildBinaryNot($1, $3, SWFACTION_NEWEQUALS); }
  | expr STRICTEQ expr                  { $$ = buildStrictEquals($1, $3, 0); }
  | expr STRICTNE expr                  { $$ = buildStrictEquals($1, $3, 1); }
  | expr '?' expr ':' expr              { $$ = buildConditional($1, $3, $5); }
  | lvalue '=' expr                     { $$ = buildAssignExpr($1, $3); }
  | lvalue assignop expr %prec '='      { $$ = buildUpdateExpr($1, $2, $3); }
  | expr INSTANCEOF member_base         { $$ = buildInstanceOf($1, $3); }
  ;

objexpr_list
  : property_key ':' expr               { $$ = listAppendPair(listEmpty(), $1, $3); }
  | objexpr_list ',' property_key ':' expr
                                        { $$ = listAppendPair($1, $3, $5); }
  ;

/* An object literal's property: a name, a string or an integer. */
property_key
  : name
  | STRING
  | INTEGER                             { $$ = integerName($1); }
  ;

/* An integer literal by itself is the literal form. */
level
  : expr                                { $$ = buildLevel($1); }
  ;

anon_function_decl
  : function_start '(' formals_list ')' type_opt stmt
                                        { $$ = buildFunction(NULL, $3, $6); }
  ;

/* new Name(...) makes an object of a global constructor, new a.b.C(...)
 * one of a constructor kept in an object. */
new_expr
  : NEW new_target                      { $$ = buildNew($2, argsEmpty()); }
  | NEW new_target '(' expr_list ')'    { $$ = buildNew($2, $4); }
  ;

new_target
  : identifier                          { $$ = makeVariable($1); }
  | new_target '.' name           { $$ = makeMember(buildReadLvalue($1), $3); }
  | new_target '[' expr ']'             { $$ = makeComputed(buildReadLvalue($1), $3); }
  ;

/* A call of a name is a built-in's action when the name is one
 * (builtins.cpp); the result of a call, or a value in parentheses, may be
 * called in turn. */
call
  : IDENTIFIER '(' expr_list ')'        { $$ = buildCall($1, $3); }
  | GETTIMER '(' ')'                    { $$ = buildOp0(SWFACTION_GETTIMER); }
  | RANDOM '(' expr ')'                 { $$ = buildOp($3, SWFACTION_RANDOM); }
  | LENGTH '(' expr ')'                 { $$ = buildOp($3, SWFACTION_STRINGLENGTH); }
  | INT '(' expr ')'                    { $$ = buildOp($3, SWFACTION_INT); }
  | ORD '(' expr ')'                    { $$ = buildOp($3, SWFACTION_ORD); }
  | CHR '(' expr ')'                    { $$ = buildOp($3, SWFACTION_CHR); }
  | CONCAT '(' expr ',' expr ')'        { $$ = buildBinary($3, $5, SWFACTION_STRINGCONCAT); }
  | SUBSTRING '(' expr ',' expr ',' expr ')'
                                        { $$ = buildTernary($3, $5, $7, SWFACTION_SUBSTRING); }
  | TYPEOF_CALL '(' expr ')'            { $$ = buildOp($3, SWFACTION_TYPEOF); }
  | GETPROPERTY '(' expr ',' property ')'
                                        { $$ = buildGetProperty5($3, $5); }
  | member_base '.' name '(' expr_list ')'
                                        { $$ = buildNamedMethodCall($1, $3, $5); }
  | member_base '[' expr ']' '(' expr_list ')'
                                        { $$ = buildMethodCall($1, $3, $6); }
  | call '(' expr_list ')'              { $$ = buildValueCall($1, $3); }
  | '(' expr ')' '(' expr_list ')'
                                        { $$ = buildValueCall(parenthesized($2), $5); }
  ;

/* A clip property: its name (_x) or the name as a string. */
property
  : IDENTIFIER
  | STRING
  ;

expr_list
  : %empty                              { $$ = argsEmpty(); }
  | expr                                { $$ = argsAppend(argsEmpty(), $1); }
  | expr_list ',' expr                  { $$ = argsAppend($1, $3); }
  ;

/* The built-ins that are statements only. */
void_function_call
  : TRACE '(' expr ')'                  { $$ = buildOp($3, SWFACTION_TRACE); }
  | GETURL '(' expr ')'                 { $$ = buildGetURL2($3, pushName(tulo::dupString("")), 0); }
  | GETURL '(' expr ',' expr urlmethod ')'
                                        { $$ = buildGetURL2($3, $5, $6); }
  | LOADVARIABLES '(' expr ',' expr urlmethod ')'
                                        { $$ = buildGetURL2($3, $5, 0xC0 + $6); }
  | LOADVARIABLESNUM '(' expr ',' level urlmethod ')'
                                        { $$ = buildGetURL2($3, $5, 0x80 + $6); }
  | LOADMOVIE '(' expr ',' expr urlmethod ')'
                                        { $$ = buildGetURL2($3, $5, 0x40 + $6); }
  | LOADMOVIENUM '(' expr ',' level urlmethod ')'
                                        { $$ = buildGetURL2($3, $5, $6); }
  | CALLFRAME '(' expr ')'              { $$ = buildCallFrame($3); }
  | STARTDRAG '(' expr ',' expr ')'     { $$ = buildStartDrag($3, $5); }
  | STARTDRAG '(' expr ',' expr ',' expr ',' expr ',' expr ',' expr ')'
                                        { $$ = buildStartDragRect($3, $5, $7, $9, $11, $13); }
  | STOPDRAG '(' ')'                    { $$ = buildOp0(SWFACTION_STOPDRAGMOVIE); }
  | DUPLICATEMOVIECLIP '(' expr ',' expr ',' expr ')'
                                        { $$ = buildDuplicateClip($3, $5, $7); }
  | REMOVEMOVIECLIP '(' expr ')'        { $$ = buildOp($3, SWFACTION_REMOVECLIP); }
  | GETURL1 '(' STRING ',' STRING ')'   { $$ = buildGetURL1($3, $5); }
  | NEXTFRAME '(' ')'                   { $$ = buildOp0(SWFACTION_NEXTFRAME); }
  | PREVFRAME '(' ')'                   { $$ = buildOp0(SWFACTION_PREVFRAME); }
  | PLAY '(' ')'                        { $$ = buildOp0(SWFACTION_PLAY); }
  | STOP '(' ')'                        { $$ = buildOp0(SWFACTION_STOP); }
  | STOPSOUNDS '(' ')'                  { $$ = buildOp0(SWFACTION_STOPSOUNDS); }
  | TOGGLEQUALITY '(' ')'               { $$ = buildOp0(SWFACTION_TOGGLEQUALITY); }
  | GOTOFRAME '(' INTEGER ')'           { $$ = buildGotoFrame($3); }
  | GOTOFRAME '(' STRING ')'            { $$ = buildStringAction(SWFACTION_GOTOLABEL, $3); }
  | GOTOFRAME '(' expr ')'              { $$ = buildGotoExpr($3, 0); }
  | SETTARGET '(' STRING ')'            { $$ = buildStringAction(SWFACTION_SETTARGET, $3); }
  | SETTARGET '(' expr ')'              { $$ = buildOp($3, SWFACTION_SETTARGETEXPRESSION); }
  | SETPROPERTY '(' expr ',' property ',' expr ')'
                                        { $$ = buildSetProperty5($3, $5, $7); }
  ;

urlmethod
  : %empty                              { $$ = GETURL_METHOD_NOSEND; }
  | ',' GET                             { $$ = GETURL_METHOD_GET; }
  | ',' POST                            { $$ = GETURL_METHOD_POST; }
  | ',' STRING                          { $$ = urlMethodFromString($2); }
  ;

assignop
  : IEQ                                 { $$ = SWFACTION_NEWADD; }
  | SEQ                                 { $$ = SWFACTION_SUBTRACT; }
  | MEQ                                 { $$ = SWFACTION_MULTIPLY; }
  | DEQ                                 { $$ = SWFACTION_DIVIDE; }
  | REQ                                 { $$ = SWFACTION_MODULO; }
  | AEQ                                 { $$ = SWFACTION_BITWISEAND; }
  | OEQ                                 { $$ = SWFACTION_BITWISEOR; }
  | XEQ                                 { $$ = SWFACTION_BITWISEXOR; }
  | SHLEQ                               { $$ = SWFACTION_SHIFTLEFT; }
  | SHREQ                               { $$ = SWFACTION_SHIFTRIGHT; }
  | SHR2EQ                              { $$ = SWFACTION_SHIFTRIGHT2; }
  ;

incdecop
  : INCR                                { $$ = SWFACTION_INCREMENT; }
  | DECR                                { $$ = SWFACTION_DECREMENT; }
  ;

/* ---- inline assembler ------------------------------------------------- */

opcode_block
  : asm_start opcode_list               { $$ = asmEnd(); }
  ;

asm_start
  : %empty                              { asmBegin(); }
  ;

opcode_list
  : opcode
  | opcode_list opcode                  { $$ = $1 + $2; }
  ;

opcode
  : PUSH push_start push_list           { $$ = asmPushEnd($3); }
  | WITH with_start opcode_list END     { $$ = asmWithEnd($3); }
  | SETREGISTER REGISTER                { $$ = asmSetRegister($2); }
  | IDENTIFIER ':'                      { $$ = asmLabel($1); }
  | BRANCHALWAYS STRING                 { $$ = asmBranch(SWFACTION_BRANCHALWAYS, $2); }
  | BRANCHIFTRUE STRING                 { $$ = asmBranch(SWFACTION_BRANCHIFTRUE, $2); }
  | CALLFUNCTION                        { $$ = asmOp(SWFACTION_CALLFUNCTION); }
  | RETURN                              { $$ = asmOp(SWFACTION_RETURN); }
  | CALLMETHOD                          { $$ = asmOp(SWFACTION_CALLMETHOD); }
  | AND                                 { $$ = asmOp(SWFACTION_BITWISEAND); }
  | OR                                  { $$ = asmOp(SWFACTION_BITWISEOR); }
  | XOR                                 { $$ = asmOp(SWFACTION_BITWISEXOR); }
  | MODULO                              { $$ = asmOp(SWFACTION_MODULO); }
  | ADD                                 { $$ = asmOp(SWFACTION_NEWADD); }
  | LESSTHAN                            { $$ = asmOp(SWFACTION_NEWLESSTHAN); }
  | EQUALS                              { $$ = asmOp(SWFACTION_NEWEQUALS); }
  | INC                                 { $$ = asmOp(SWFACTION_INCREMENT); }
  | DEC                                 { $$ = asmOp(SWFACTION_DECREMENT); }
  | TYPEOF                              { $$ = asmOp(SWFACTION_TYPEOF); }
  | INSTANCEOF                          { $$ = asmOp(SWFACTION_INSTANCEOF); }
  | ENUMERATE                           { $$ = asmOp(SWFACTION_ENUMERATE); }
  | DELETE                              { $$ = asmOp(SWFACTION_DELETE); }
  | NEW                                 { $$ = asmOp(SWFACTION_NEW); }
  | INITARRAY                           { $$ = asmOp(SWFACTION_INITARRAY); }
  | INITOBJECT                          { $$ = asmOp(SWFACTION_INITOBJECT); }
  | GETMEMBER                           { $$ = asmOp(SWFACTION_GETMEMBER); }
  | SETMEMBER                           { $$ = asmOp(SWFACTION_SETMEMBER); }
  | SHIFTLEFT                           { $$ = asmOp(SWFACTION_SHIFTLEFT); }
  | SHIFTRIGHT                          { $$ = asmOp(SWFACTION_SHIFTRIGHT); }
  | SHIFTRIGHT2                         { $$ = asmOp(SWFACTION_SHIFTRIGHT2); }
  | VAR                                 { $$ = asmOp(SWFACTION_VAR); }
  | VAREQUALS                           { $$ = asmOp(SWFACTION_VAREQUALS); }
  | ORD                                 { $$ = asmOp(SWFACTION_ORD); }
  | CHR                                 { $$ = asmOp(SWFACTION_CHR); }
  | GETTIMER                            { $$ = asmOp(SWFACTION_GETTIMER); }
  | OLDADD                              { $$ = asmOp(SWFACTION_ADD); }
  | SUBTRACT                            { $$ = asmOp(SWFACTION_SUBTRACT); }
  | MULTIPLY                            { $$ = asmOp(SWFACTION_MULTIPLY); }
  | DIVIDE                              { $$ = asmOp(SWFACTION_DIVIDE); }
  | OLDEQUALS                           { $$ = asmOp(SWFACTION_EQUAL); }
  | OLDLESSTHAN                         { $$ = asmOp(SWFACTION_LESSTHAN); }
  | LOGICALAND                          { $$ = asmOp(SWFACTION_LOGICALAND); }
  | LOGICALOR                           { $$ = asmOp(SWFACTION_LOGICALOR); }
  | NOT                                 { $$ = asmOp(SWFACTION_LOGICALNOT); }
  | STRINGEQ                            { $$ = asmOp(SWFACTION_STRINGEQ); }
  | STRINGLENGTH                        { $$ = asmOp(SWFACTION_STRINGLENGTH); }
  | SUBSTRING                           { $$ = asmOp(SWFACTION_SUBSTRING); }
  | INT                                 { $$ = asmOp(SWFACTION_INT); }
  | DUP                                 { $$ = asmOp(SWFACTION_DUP); }
  | SWAP                                { $$ = asmOp(SWFACTION_SWAP); }
  | POP                                 { $$ = asmOp(SWFACTION_POP); }
  | GETVARIABLE                         { $$ = asmOp(SWFACTION_GETVARIABLE); }
  | SETVARIABLE                         { $$ = asmOp(SWFACTION_SETVARIABLE); }
  | SETTARGETEXPRESSION                 { $$ = asmOp(SWFACTION_SETTARGETEXPRESSION); }
  | CONCAT                              { $$ = asmOp(SWFACTION_STRINGCONCAT); }
  | DUPLICATEMOVIECLIP                  { $$ = asmOp(SWFACTION_DUPLICATECLIP); }
  | REMOVEMOVIECLIP                     { $$ = asmOp(SWFACTION_REMOVECLIP); }
  | TRACE                               { $$ = asmOp(SWFACTION_TRACE); }
  | STRINGLESSTHAN                      { $$ = asmOp(SWFACTION_STRINGCOMPARE); }
  | RANDOM                              { $$ = asmOp(SWFACTION_RANDOM); }
  | MBLENGTH                            { $$ = asmOp(SWFACTION_MBLENGTH); }
  | MBSUBSTRING                         { $$ = asmOp(SWFACTION_MBSUBSTRING); }
  | MBORD                               { $$ = asmOp(SWFACTION_MBORD); }
  | MBCHR                               { $$ = asmOp(SWFACTION_MBCHR); }
  ;

push_start
  : %empty                              { asmPushBegin(); }
  ;

with_start
  : %empty                              { asmWithBegin(); }
  ;

push_list
  : push_item
  | push_list ',' push_item             { $$ = $1 + $3; }
  ;

push_item
  : STRING                              { $$ = asmPushString($1); }
  | INTEGER                             { $$ = asmPushInt($1); }
  | DOUBLE                              { $$ = asmPushDouble($1); }
  | BOOLEAN                             { $$ = asmPushBoolean($1); }
  | NULLVAL                             { $$ = asmPushNull(); }
  | REGISTER                            { $$ = asmPushRegister($1); }
  ;

%%

namespace {

bool named(yysymbol_kind_t k, const char *const *names) {
  for (; *names; ++names)
    if (strcmp(yysymbol_name(k), *names) == 0) return true;
  return false;
}

// Keywords (names where a name may stand) and literals.
bool isWord(yysymbol_kind_t k) {
  return (k >= YYSYMBOL_BREAK && k <= YYSYMBOL_END) ||
         (k >= YYSYMBOL_STRING && k <= YYSYMBOL_DOUBLE && k != YYSYMBOL_REGISTER);
}

bool startsExpression(yysymbol_kind_t k) {
  static const char *const kStarts[] = {"'('", "'['", "'-'", "'+'", "'!'", "'~'", "++", "--", nullptr};
  return isWord(k) || k == YYSYMBOL_OBJECT_BRACE || named(k, kStarts);
}

bool startsStatement(yysymbol_kind_t k) {
  static const char *const kStarts[] = {"'{'", "';'", nullptr};
  return startsExpression(k) || named(k, kStarts);
}

bool isOperator(yysymbol_kind_t k) {
  static const char *const kOperators[] = {
      "'='", "'?'", "'<'", "'>'", "'&'", "'|'", "'^'", "'+'", "'-'", "'*'", "'/'", "'%'",
      "'.'", "'['", "'('", nullptr};
  return (k >= YYSYMBOL_INCR && k <= YYSYMBOL_XEQ) || k == YYSYMBOL_INSTANCEOF ||
         named(k, kOperators);
}

}  // namespace

// The syntax error names what the parser found and what it could have
// taken there, with groups of tokens said in a word: any statement, any
// expression, any operator, any assembler instruction.
static int yyreport_syntax_error(const yypcontext_t *ctx, void *) {
  yysymbol_kind_t expected[YYNTOKENS];
  const int n = yypcontext_expected_tokens(ctx, expected, YYNTOKENS);
  bool has[YYNTOKENS] = {};
  for (int i = 0; i < n; ++i)
    if (expected[i] >= 0 && expected[i] < YYNTOKENS) has[expected[i]] = true;
  ExpectedTokens e;
  // A name alone after '.', a mnemonic or a label inside asm blocks.
  e.instruction = has[YYSYMBOL_PUSH] && !has[YYSYMBOL_LENGTH];
  e.expression = has[YYSYMBOL_IDENTIFIER] && has[YYSYMBOL_INTEGER];
  e.statement = e.expression && has[YYSYMBOL_IF];
  e.name = has[YYSYMBOL_IDENTIFIER] && !e.expression && !e.instruction;
  e.operation = has[YYSYMBOL_LAN];
  e.end = has[YYSYMBOL_YYEOF];
  for (int i = 0; i < n; ++i) {
    const yysymbol_kind_t k = expected[i];
    if (k == YYSYMBOL_YYEOF || k == YYSYMBOL_YYEMPTY) continue;
    if (e.instruction && ((k >= YYSYMBOL_BREAK && k <= YYSYMBOL_END) || k == YYSYMBOL_IDENTIFIER))
      continue;
    if (e.statement && startsStatement(k)) continue;
    if (e.expression && startsExpression(k)) continue;
    if (e.name && isWord(k)) continue;
    if (e.operation && isOperator(k)) continue;
    e.add(yysymbol_name(k));
  }
  char text[512];
  lexDescribeExpected(e, text, sizeof text);
  lexSyntaxError(text);
  return 0;
}
