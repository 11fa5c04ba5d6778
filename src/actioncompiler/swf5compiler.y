/* swf5compiler -- grammar of the SWF5 script dialect.
 *
 * Every rule builds the bytecode of its construct from the code of its
 * parts, bottom-up; there is no syntax tree.  The actions only call the
 * builders below the grammar, which own the byte layouts.  Top-level
 * function declarations are collected apart from the other statements so
 * that they run first. */
%code requires {
#include "actioncompiler/swf5compiler.h"
}

%code {
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tulo.h"

// The parse stack may not grow beyond this many entries.
#define YYMAXDEPTH 10000
// The parser's own messages, as this dialect words them.
#define YY_(msg) swf5ParserMessage(msg)

// The parser hands its parameter to the error routine as well.
inline void swf5error(void *, const char *msg) { swf5error(msg); }

namespace {
const char *swf5ParserMessage(const char *msg);

void addTopStatement(Buffer s);
void addTopFunction(Buffer f);
Buffer buildProgram();

Buffer join(Buffer a, Buffer b);
Buffer buildWith(Buffer e, Buffer s);
Buffer buildWithExit(int kind);
Buffer buildReturn(Buffer v);
Buffer buildIf(Buffer c, Buffer s);
Buffer buildIfElse(Buffer c, Buffer s1, Buffer s2);
Buffer buildWhile(Buffer c, Buffer s);
Buffer buildDoWhile(Buffer s, Buffer c);
Buffer buildFor(Buffer init, Buffer cond, Buffer update, Buffer s);
Buffer buildForIn(char *name, Buffer obj, Buffer s, int isVar);
Buffer buildSwitch(Buffer e, struct switchcases cases);
struct switchcases appendCase(struct switchcases list, struct switchcase c);
struct switchcase makeCase(Buffer cond, Buffer action, int mayEndWithBreak);
Buffer buildContinue();
Buffer buildBreak();
Buffer buildFunction(char *name, struct exprlist_s formals, Buffer body);
struct exprlist_s addFormal(struct exprlist_s list, char *name);
Buffer buildVarInit(char *name, Buffer value);
Buffer buildVarDecl(char *name);
Buffer statementCall(Buffer call);

struct lvalue_s makeVariable(char *name);
struct lvalue_s makeMember(Buffer obj, char *name);
struct lvalue_s makeComputed(Buffer obj, Buffer key);
Buffer buildReadLvalue(struct lvalue_s l);
Buffer buildAssignStmt(struct lvalue_s l, Buffer v);
Buffer buildAssignExpr(struct lvalue_s l, Buffer v);
Buffer buildUpdateStmt(struct lvalue_s l, int op, Buffer e);
Buffer buildPreIncDecExpr(struct lvalue_s l, int op);
Buffer buildPostIncDecExpr(struct lvalue_s l, int op);

Buffer buildUnary(Buffer a, int op);
Buffer buildNegate(Buffer a);
Buffer intLiteral(int i);
Buffer doubleLiteral(double d);
Buffer parenthesized(Buffer b);
void statementSeen(Buffer breakStmt);
Buffer appendStatement(Buffer list, Buffer s);
Buffer buildNot(Buffer a);
Buffer buildBinary(Buffer a, Buffer b, int op);
Buffer buildBinaryNot(Buffer a, Buffer b, int op);
Buffer buildLogical(Buffer a, Buffer b, int isAnd);
Buffer buildConditional(Buffer p, Buffer a, Buffer b);
Buffer pushInt(int i);
Buffer pushDouble(double d);
Buffer pushBoolean(int b);
Buffer pushNull();
Buffer pushName(char *s);

struct exprlist_s listEmpty();
struct exprlist_s listPrepend(struct exprlist_s list, Buffer item);
struct exprlist_s listAppendPair(struct exprlist_s list, char *name, Buffer value);
Buffer buildNew(char *name, struct exprlist_s args);
Buffer buildArray(struct exprlist_s items);
Buffer buildObject(struct exprlist_s pairs);
Buffer buildCall(char *name, struct exprlist_s args);
Buffer buildMethodCall(Buffer obj, Buffer member, struct exprlist_s args);
Buffer buildOp(Buffer a, int op);
Buffer buildOp0(int op);

Buffer buildDeleteVar(char *name);
Buffer buildDeleteMember(Buffer obj, Buffer key);
Buffer buildGetURL2(Buffer url, Buffer target, int flags);
Buffer buildLevel(Buffer e);
Buffer pushLevel(int level);
Buffer buildCallFrame(Buffer e);
Buffer buildStartDrag(Buffer target, Buffer lock, Buffer *rect);
Buffer buildDuplicateClip(Buffer a, Buffer b, Buffer c);
Buffer buildGetURL1(char *url, char *target);
Buffer buildGotoFrame(int frame);
Buffer buildStringAction(int op, char *s);
Buffer buildGotoExpr(Buffer e);
int urlMethodFromString(char *s);

void asmBegin();
Buffer asmEnd();
int asmOp(int op);
int asmPushBegin();
int asmPushEnd(int itemsSize);
int asmWithBegin();
int asmWithEnd(int bodySize);
int asmSetRegister(char *digits);
int asmPushString(char *s);
int asmPushInt(int i);
int asmPushDouble(double d);
int asmPushBoolean(int b);
int asmPushNull();
int asmPushRegister(char *digits);
}  // namespace
}

%define api.prefix {swf5}
/* Resolved by the default shift: "var a, b" in a for header declares both;
 * "new instanceof" names the class instanceof; gotoFrame(3),
 * gotoFrame("a") and setTarget("a") take their literal forms. */
%expect 5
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
  struct switchcase switchcase;
  struct switchcases switchcases;
  struct lvalue_s lval;
}

%destructor { destroyBuffer($$); } <action>
%destructor { free($$); } <str>
%destructor { destroyBuffer($$.buffer); } <exprlist>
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
%token BREAK CONTINUE FUNCTION ELSE SWITCH CASE DEFAULT FOR IN IF WHILE DO VAR NEW
%token DELETE RETURN WITH ASM EVAL TYPEOF INSTANCEOF RANDOM GETTIMER LENGTH CONCAT
%token SUBSTR TRACE INT ORD CHR GETURL GETURL1 NEXTFRAME PREVFRAME PLAY STOP
%token TOGGLEQUALITY STOPSOUNDS CALLFRAME GOTOFRAME SETTARGET LOADVARIABLES LOADMOVIE
%token LOADVARIABLESNUM LOADMOVIENUM DUPLICATEMOVIECLIP REMOVEMOVIECLIP NULLVAL
/* Assembler mnemonics (keywords only inside asm blocks). */
%token DUP SWAP POP PUSH SETREGISTER CALLFUNCTION CALLMETHOD AND OR XOR MODULO ADD
%token LESSTHAN EQUALS INC DEC ENUMERATE INITOBJECT INITARRAY GETMEMBER SETMEMBER
%token SHIFTLEFT SHIFTRIGHT SHIFTRIGHT2 VAREQUALS OLDADD SUBTRACT MULTIPLY DIVIDE
%token OLDEQUALS OLDLESSTHAN LOGICALAND LOGICALOR NOT STRINGEQ STRINGLENGTH SUBSTRING
%token GETVARIABLE SETVARIABLE SETTARGETEXPRESSION STARTDRAG STOPDRAG STRINGLESSTHAN
%token MBLENGTH MBSUBSTRING MBORD MBCHR BRANCHALWAYS BRANCHIFTRUE GETURL2 POST GET END
/* Operators. */
%token INCR DECR LE GE EQ NE LAN LOR IEQ SEQ MEQ DEQ AEQ OEQ SHL SHR SHR2
%token SHLEQ SHREQ SHR2EQ REQ XEQ

%token <str> STRING IDENTIFIER REGISTER
%token <intVal> INTEGER BOOLEAN
%token <doubleVal> DOUBLE

%type <action> stmt stmts if_stmt iter_stmt cont_stmt break_stmt
%type <action> switch_stmt return_stmt with_stmt function_decl assign_stmt
%type <action> assign_stmts assign_stmts_opt init_vars init_var expr_opt obj_ref
%type <action> expr expr_or_obj primary lvalue_expr function_call method_call
%type <action> void_function_call anon_function_decl level opcode_block
%type <str> identifier
%type <exprlist> formals_list expr_list objexpr_list
%type <switchcase> switch_case
%type <switchcases> switch_cases
%type <lval> lvalue
%type <op> incdecop assignop
%type <intVal> urlmethod
%type <len> opcode_list opcode push_list push_item

/* Loosest to tightest. */
%precedence NOELSE
%precedence ELSE
%precedence '='
%left '?' ':'
%left LOR LAN
%left EQ NE
%left '<' '>' LE GE
%left '&' '|' '^'
%left SHL SHR SHR2
%left '+' '-'
%left '*' '/' '%'
%precedence UMINUS '!'
%precedence INSTANCEOF

%%

program
  : %empty                { *static_cast<Buffer *>(result) = newBuffer(); }
  | code_body             { *static_cast<Buffer *>(result) = buildProgram(); }
  ;

code_body
  : anycode
  | code_body anycode
  ;

anycode
  : stmt                  { addTopStatement($1); }
  | function_decl         { addTopFunction($1); }
  ;

stmts
  : stmt                  { $$ = $1; }
  | stmts stmt            { $$ = appendStatement($1, $2); }
  ;

emptybraces
  : '{' '}'
  ;

/* Every statement but a break forgets a pending case ending. */
stmt
  : emptybraces           { $$ = NULL; statementSeen(NULL); }
  | '{' stmts '}'         { $$ = $2; statementSeen(NULL); }
  | ';'                   { $$ = NULL; statementSeen(NULL); }
  | assign_stmt ';'       { $$ = $1; statementSeen(NULL); }
  | if_stmt               { $$ = $1; statementSeen(NULL); }
  | iter_stmt             { $$ = $1; statementSeen(NULL); }
  | cont_stmt             { $$ = $1; statementSeen(NULL); }
  | break_stmt            { $$ = $1; statementSeen($1); }
  | switch_stmt           { $$ = $1; statementSeen(NULL); }
  | return_stmt           { $$ = $1; statementSeen(NULL); }
  | with_stmt             { $$ = $1; statementSeen(NULL); }
  ;

with_stmt
  : with_head '(' expr ')' '{' stmts '}'
                                        { $$ = buildWith($3, $6); }
  ;

with_head
  : WITH                                { addctx(CTX_WITH); }
  ;

return_stmt
  : RETURN ';'                          { $$ = buildReturn(NULL); }
  | RETURN expr_or_obj ';'              { $$ = buildReturn($2); }
  ;

if_stmt
  : IF '(' expr ')' stmt ELSE stmt      { $$ = buildIfElse($3, $5, $7); }
  | IF '(' expr ')' stmt %prec NOELSE   { $$ = buildIf($3, $5); }
  ;

switch_stmt
  : switch_start '(' expr ')' '{' switch_cases '}'
                                        { $$ = buildSwitch($3, $6); delctx(CTX_SWITCH); }
  ;

switch_start
  : SWITCH                              { addctx(CTX_SWITCH); }
  ;

switch_cases
  : %empty                              { $$.list = NULL; $$.count = 0; }
  | switch_cases switch_case            { $$ = appendCase($1, $2); }
  ;

/* A "break ;" that follows at least one statement of a case and is
 * directly followed by case, default or '}' is the case's own ending
 * (makeCase finds it); anywhere else it is a break statement. */
switch_case
  : CASE expr ':' stmts                 { $$ = makeCase($2, $4, 1); }
  | DEFAULT ':' stmts                   { $$ = makeCase(NULL, $3, 0); }
  ;

function_start
  : FUNCTION                            { addctx(CTX_FUNCTION); }
  ;

function_decl
  : function_start identifier '(' formals_list ')' stmt
                                        { $$ = buildFunction($2, $4, $6); delctx(CTX_FUNCTION); }
  ;

formals_list
  : %empty                              { $$ = listEmpty(); }
  | identifier                          { $$ = addFormal(listEmpty(), $1); }
  | formals_list ',' identifier         { $$ = addFormal($1, $3); }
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

iter_stmt
  : while_start '(' expr ')' stmt       { $$ = buildWhile($3, $5); delctx(CTX_LOOP); }
  | do_start stmt WHILE '(' expr ')'    { $$ = buildDoWhile($2, $5); delctx(CTX_LOOP); }
  | FOR '(' assign_stmts_opt ';' expr_opt ';' assign_stmts_opt ')' loop_start stmt
                                        { $$ = buildFor($3, $5, $7, $10); delctx(CTX_LOOP); }
  | FOR '(' identifier IN obj_ref ')' for_in_start stmt
                                        { $$ = buildForIn($3, $5, $8, 0); delctx(CTX_FOR_IN); }
  | FOR '(' VAR identifier IN obj_ref ')' for_in_start stmt
                                        { $$ = buildForIn($4, $6, $9, 1); delctx(CTX_FOR_IN); }
  ;

/* The object of a for-in loop: a bare name is handed to the enumeration
 * as a string; a member, an element or a call is evaluated. */
obj_ref
  : identifier                          { $$ = pushName($1); }
  | lvalue_expr '.' identifier          { $$ = buildOp(join($1, pushName($3)), SWFACTION_GETMEMBER); }
  | lvalue_expr '[' expr ']'            { $$ = buildOp(join($1, $3), SWFACTION_GETMEMBER); }
  | function_call
  | method_call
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

assign_stmt
  : ASM '{' opcode_block '}'            { $$ = $3; }
  | VAR init_vars                       { $$ = $2; }
  | void_function_call
  | function_call                       { $$ = statementCall($1); }
  | method_call                         { $$ = statementCall($1); }
  | incdecop lvalue                     { $$ = buildUpdateStmt($2, $1, NULL); }
  | lvalue incdecop                     { $$ = buildUpdateStmt($1, $2, NULL); }
  | lvalue '=' expr_or_obj              { $$ = buildAssignStmt($1, $3); }
  | lvalue assignop expr                { $$ = buildUpdateStmt($1, $2, $3); }
  ;

init_vars
  : init_var
  | init_vars ',' init_var              { $$ = join($1, $3); }
  ;

init_var
  : identifier '=' expr_or_obj          { $$ = buildVarInit($1, $3); }
  | identifier                          { $$ = buildVarDecl($1); }
  ;

/* ---- expressions ------------------------------------------------------ */

identifier
  : IDENTIFIER                          { $$ = $1; }
  | NEW                                 { $$ = tulo::dupString("new"); }
  | DELETE                              { $$ = tulo::dupString("delete"); }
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
  | TYPEOF                              { $$ = tulo::dupString("typeof"); }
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
  ;

lvalue
  : identifier                          { $$ = makeVariable($1); }
  | lvalue_expr '.' identifier          { $$ = makeMember($1, $3); }
  | lvalue_expr '[' expr ']'            { $$ = makeComputed($1, $3); }
  ;

lvalue_expr
  : lvalue                              { $$ = buildReadLvalue($1); }
  | function_call
  | method_call
  ;

expr
  : primary
  | '-' expr %prec UMINUS               { $$ = buildNegate($2); }
  | '~' expr %prec UMINUS               { $$ = buildUnary($2, SWFACTION_BITWISEXOR); }
  | '!' expr                            { $$ = buildNot($2); }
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
  | expr '?' expr ':' expr              { $$ = buildConditional($1, $3, $5); }
  | lvalue '=' expr_or_obj              { $$ = buildAssignExpr($1, $3); }
  | expr INSTANCEOF lvalue_expr         { $$ = buildBinary($1, $3, SWFACTION_INSTANCEOF); }
  ;

/* An assignment's value runs as far to the right as it can. */
expr_or_obj
  : expr %prec '='
  | NEW identifier                      { $$ = buildNew($2, listEmpty()); }
  | NEW identifier '(' expr_list ')'    { $$ = buildNew($2, $4); }
  | '[' expr_list ']'                   { $$ = buildArray($2); }
  | '{' '}'                             { $$ = buildObject(listEmpty()); }
  | '{' objexpr_list '}'                { $$ = buildObject($2); }
  ;

objexpr_list
  : identifier ':' expr_or_obj          { $$ = listAppendPair(listEmpty(), $1, $3); }
  | objexpr_list ',' identifier ':' expr_or_obj
                                        { $$ = listAppendPair($1, $3, $5); }
  ;

/* An integer literal by itself is the literal form. */
level
  : expr                                { $$ = buildLevel($1); }
  ;

primary
  : anon_function_decl
  | lvalue_expr
  | incdecop lvalue                     { $$ = buildPreIncDecExpr($2, $1); }
  | lvalue incdecop                     { $$ = buildPostIncDecExpr($1, $2); }
  | '(' expr ')'                        { $$ = parenthesized($2); }
  | INTEGER                             { $$ = intLiteral($1); }
  | DOUBLE                              { $$ = doubleLiteral($1); }
  | BOOLEAN                             { $$ = pushBoolean($1); }
  | NULLVAL                             { $$ = pushNull(); }
  | STRING                              { $$ = pushName($1); }
  ;

anon_function_decl
  : function_start '(' formals_list ')' stmt
                                        { $$ = buildFunction(NULL, $3, $5); delctx(CTX_FUNCTION); }
  ;

function_call
  : IDENTIFIER '(' expr_list ')'        { $$ = buildCall($1, $3); }
  | EVAL '(' expr ')'                   { $$ = buildOp($3, SWFACTION_GETVARIABLE); }
  | GETTIMER '(' ')'                    { $$ = buildOp0(SWFACTION_GETTIMER); }
  | RANDOM '(' expr ')'                 { $$ = buildOp($3, SWFACTION_RANDOM); }
  | LENGTH '(' expr_or_obj ')'          { $$ = buildOp($3, SWFACTION_STRINGLENGTH); }
  | INT '(' expr ')'                    { $$ = buildOp($3, SWFACTION_INT); }
  | ORD '(' expr ')'                    { $$ = buildOp($3, SWFACTION_ORD); }
  | CHR '(' expr ')'                    { $$ = buildOp($3, SWFACTION_CHR); }
  | CONCAT '(' expr ',' expr ')'        { $$ = buildBinary($3, $5, SWFACTION_STRINGCONCAT); }
  | SUBSTRING '(' expr ',' expr ',' expr ')'
                                        { $$ = buildOp(join(join($3, $5), $7), SWFACTION_SUBSTRING); }
  | TYPEOF '(' expr_or_obj ')'          { $$ = buildOp($3, SWFACTION_TYPEOF); }
  ;

method_call
  : lvalue_expr '.' identifier '(' expr_list ')'
                                        { $$ = buildMethodCall($1, pushName($3), $5); }
  | lvalue_expr '[' expr ']' '(' expr_list ')'
                                        { $$ = buildMethodCall($1, $3, $6); }
  ;

expr_list
  : %empty                              { $$ = listEmpty(); }
  | expr_or_obj                         { $$ = listPrepend(listEmpty(), $1); }
  | expr_list ',' expr_or_obj           { $$ = listPrepend($1, $3); }
  ;

/* A plain call "f(...);" is the assign_stmt form function_call. */
void_function_call
  : DELETE IDENTIFIER                   { $$ = buildDeleteVar($2); }
  | DELETE lvalue_expr '.' IDENTIFIER   { $$ = buildDeleteMember($2, pushName($4)); }
  | DELETE lvalue_expr '[' expr ']'     { $$ = buildDeleteMember($2, $4); }
  | TRACE '(' expr_or_obj ')'           { $$ = buildOp($3, SWFACTION_TRACE); }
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
  | STARTDRAG '(' expr ',' expr ')'     { $$ = buildStartDrag($3, $5, NULL); }
  | STARTDRAG '(' expr ',' expr ',' expr ',' expr ',' expr ',' expr ')'
                                        { Buffer rect[4] = {$7, $9, $11, $13};
                                          $$ = buildStartDrag($3, $5, rect); }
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
  | GOTOFRAME '(' expr ')'              { $$ = buildGotoExpr($3); }
  | SETTARGET '(' STRING ')'            { $$ = buildStringAction(SWFACTION_SETTARGET, $3); }
  | SETTARGET '(' expr ')'              { $$ = buildOp($3, SWFACTION_SETTARGETEXPRESSION); }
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

constexpr int kBranchSize = 5;       // opcode, length 2, 16-bit offset
constexpr int kMaxSize16 = 0xFFFF;   // 16-bit size fields
constexpr int kMaxFrameIndex = 0xFFFF;  // GotoFrame's UI16 frame
constexpr unsigned long kMaxRegister = 0xFF;
constexpr int kDuplicateDepth = 16384;
// The for-in loop's test: SetRegister 0 (4 bytes), a push of one value of
// type 2 (4), Equals2 (1), a conditional branch (5).
constexpr int kForInTestSize = 14;

// Top-level functions and statements of the program being compiled.
Buffer bf = nullptr;
Buffer bc = nullptr;
// The asm block being assembled.
Buffer asmBuffer = nullptr;

const char *swf5ParserMessage(const char *msg) {
  if (strcmp(msg, "memory exhausted") == 0) return "parser stack overflow";
  return msg;
}

// --- small helpers -------------------------------------------------------

Buffer orNew(Buffer b) { return b ? b : newBuffer(); }

Buffer join(Buffer a, Buffer b) {
  if (!a) return b;
  if (!b) return a;
  bufferConcat(a, b);
  return a;
}

Buffer op(Buffer b, int opcode) {
  b = orNew(b);
  bufferWriteOp(b, opcode);
  return b;
}

// A branch action with a known offset.
void writeBranch(Buffer b, int opcode, int offset) {
  bufferWriteOp(b, opcode);
  bufferWriteS16(b, 2);
  bufferWriteBranchOffset(b, offset);
}

// Whether a size fits its 16-bit field; one that does not is reported.
bool fitsSize16(int size, const char *what) {
  if (size <= kMaxSize16) return true;
  compilerError()("%s of %d bytes does not fit in 16 bits", what, size);
  return false;
}

// A code block (function or with body) too long for its size field is
// dropped after the report, so that the actions around it stay whole.
Buffer checkedBody(Buffer body, const char *what) {
  if (body && !fitsSize16(bufferLength(body), what)) {
    destroyBuffer(body);
    return nullptr;
  }
  return body;
}

// A string payload too long for its action is replaced by the empty string.
char *checkedPayload(char *s, int extra, const char *what) {
  if (fitsSize16(static_cast<int>(strlen(s)) + extra, what)) return s;
  s[0] = '\0';
  return s;
}



Buffer copyOf(Buffer b) {
  Buffer c = newBuffer();
  bufferWriteBuffer(c, b);
  return c;
}

// --- program ---------------------------------------------------------------

void addTopStatement(Buffer s) { bc = join(orNew(bc), s); }
void addTopFunction(Buffer f) { bf = join(orNew(bf), f); }

Buffer buildProgram() {
  Buffer out = newBuffer();
  bufferWriteConstants(out);
  if (bf) bufferWriteBuffer(out, bf);
  if (bc) {
    // A break or continue that stood outside any loop (already reported)
    // ends the script instead of jumping outside the code.
    bufferResolveJumpsTo(bc, bufferLength(bc), bufferLength(bc));
    bufferWriteBuffer(out, bc);
  }
  destroyBuffer(bf);
  destroyBuffer(bc);
  bf = bc = nullptr;
  bufferMarkBranchTarget(out);
  return out;
}

// --- statements --------------------------------------------------------------

// A break or continue inside a with body: the player runs the body as a
// piece of its own, so the exit leaves the body with its kind on the stack
// and the code after the with statement branches on.
Buffer buildWithExit(int kind) {
  Buffer r = newBuffer();
  // A continue passes over switches inside the body: their values go first.
  for (int i = ctxSwitchesBeforeWith(); i > 0; --i) bufferWriteOp(r, SWFACTION_POP);
  bufferWriteInt(r, kind);
  bufferWriteOp(r, SWFACTION_BRANCHALWAYS);
  bufferWriteS16(r, 2);
  bufferWriteS16(r, WITH_EXIT_MARKER);
  return r;
}

// After a with body left by exits: Dup, push kind, Equals2, Not, If over
// the exit's code; Pop and the break or continue itself.
void appendWithDispatch(Buffer r, int kind, Buffer exitCode) {
  bufferWriteOp(r, SWFACTION_DUP);
  bufferWriteInt(r, kind);
  bufferWriteOp(r, SWFACTION_NEWEQUALS);
  bufferWriteOp(r, SWFACTION_LOGICALNOT);
  writeBranch(r, SWFACTION_BRANCHIFTRUE, bufferLength(exitCode) + 1);
  bufferWriteOp(r, SWFACTION_POP);
  bufferConcat(r, exitCode);
}

Buffer buildWith(Buffer e, Buffer s) {
  delctx(CTX_WITH);
  int exits = 0;
  if (s) {
    bufferMarkBranchTarget(s);
    bufferWriteInt(s, 0);  // the end of a body left normally
    exits = bufferResolveWithExits(s);
    if (!exits) {
      // No exits: the body as written.
      s->pos -= 8;
      s->free += 8;
      s->pushloc = nullptr;
    }
  }
  s = checkedBody(s, "with block");
  bufferWriteOp(e, SWFACTION_WITH);
  bufferWriteS16(e, 2);
  bufferWriteS16(e, bufferLength(s));
  e = join(e, s);
  if (exits && s) {
    if (exits & WITH_EXIT_BREAK) appendWithDispatch(e, WITH_EXIT_BREAK, buildBreak());
    if (exits & WITH_EXIT_CONTINUE) appendWithDispatch(e, WITH_EXIT_CONTINUE, buildContinue());
    bufferWriteOp(e, SWFACTION_POP);
  }
  bufferMarkBranchTarget(e);
  return e;
}

Buffer buildReturn(Buffer v) {
  Buffer r = newBuffer();
  // The switch values and for-in names of the constructs being left.
  if (bufferWriteFunctionExit(r) < 0) swf5error("return outside function");
  if (v) r = join(r, v);
  else bufferWriteNull(r);
  bufferWriteOp(r, SWFACTION_RETURN);
  return r;
}

Buffer buildIf(Buffer c, Buffer s) {
  bufferWriteOp(c, SWFACTION_LOGICALNOT);
  writeBranch(c, SWFACTION_BRANCHIFTRUE, bufferLength(s));
  c = join(c, s);
  bufferMarkBranchTarget(c);
  return c;
}

Buffer buildIfElse(Buffer c, Buffer s1, Buffer s2) {
  writeBranch(c, SWFACTION_BRANCHIFTRUE, bufferLength(s2) + kBranchSize);
  c = join(c, s2);
  writeBranch(c, SWFACTION_BRANCHALWAYS, bufferLength(s1));
  c = join(c, s1);
  bufferMarkBranchTarget(c);
  return c;
}

// The closing branch of a loop region: back to its first byte.
void writeBackJump(Buffer r, int opcode) {
  writeBranch(r, opcode, -(bufferLength(r) + kBranchSize));
}

Buffer buildWhile(Buffer c, Buffer s) {
  bufferWriteOp(c, SWFACTION_LOGICALNOT);
  writeBranch(c, SWFACTION_BRANCHIFTRUE, bufferLength(s) + kBranchSize);
  c = join(c, s);
  writeBackJump(c, SWFACTION_BRANCHALWAYS);
  bufferResolveJumps(c);
  bufferMarkBranchTarget(c);
  return c;
}

Buffer buildDoWhile(Buffer s, Buffer c) {
  Buffer r = orNew(s);
  // continue runs the test, as in the other loops.
  const int test = bufferLength(r);
  r = join(r, c);
  writeBackJump(r, SWFACTION_BRANCHIFTRUE);
  bufferResolveJumpsTo(r, test, bufferLength(r));
  bufferMarkBranchTarget(r);
  return r;
}

Buffer buildFor(Buffer init, Buffer cond, Buffer update, Buffer s) {
  Buffer out = orNew(init);
  if (update) writeBranch(out, SWFACTION_BRANCHALWAYS, bufferLength(update));
  Buffer r = orNew(update);
  if (cond) {
    r = join(r, cond);
    bufferWriteOp(r, SWFACTION_LOGICALNOT);
    writeBranch(r, SWFACTION_BRANCHIFTRUE, bufferLength(s) + kBranchSize);
  }
  r = join(r, s);
  writeBackJump(r, SWFACTION_BRANCHALWAYS);
  bufferResolveJumps(r);
  out = join(out, r);
  bufferMarkBranchTarget(out);
  return out;
}

Buffer buildForIn(char *name, Buffer obj, Buffer s, int isVar) {
  Buffer out = obj;
  bufferWriteOp(out, SWFACTION_ENUMERATE);

  Buffer body = pushName(name);
  bufferWriteRegister(body, 0);
  bufferWriteOp(body, isVar ? SWFACTION_VAREQUALS : SWFACTION_SETVARIABLE);
  body = join(body, s);
  writeBranch(body, SWFACTION_BRANCHALWAYS, -(kForInTestSize + bufferLength(body) + kBranchSize));

  Buffer loop = newBuffer();
  bufferWriteSetRegister(loop, 0);
  // A push of one value of type 2, the end of the enumeration.
  bufferWriteU8(loop, SWFACTION_PUSHDATA);
  bufferWriteS16(loop, 1);
  bufferWriteU8(loop, 2);
  bufferWriteOp(loop, SWFACTION_NEWEQUALS);
  writeBranch(loop, SWFACTION_BRANCHIFTRUE, bufferLength(body));
  loop = join(loop, body);
  // continue fetches the next name, break leaves the loop.
  bufferResolveJumps(loop);
  out = join(out, loop);
  bufferMarkBranchTarget(out);
  return out;
}

// The statement list that ends with a break statement following at least
// one other statement, and its length then.  A case whose list is still
// exactly that ends with its own break.
struct CaseEnding {
  Buffer list;
  int length;
};
CaseEnding gCaseEnding = {nullptr, 0};
Buffer gLastBreak = nullptr;  // the break statement reduced last

void statementSeen(Buffer breakStmt) {
  gLastBreak = breakStmt;
  gCaseEnding.list = nullptr;
}

Buffer appendStatement(Buffer list, Buffer s) {
  const bool isBreak = s && s == gLastBreak;
  list = join(list, s);
  if (isBreak) gCaseEnding = {list, bufferLength(list)};
  gLastBreak = nullptr;
  return list;
}

struct switchcase makeCase(Buffer cond, Buffer action, int mayEndWithBreak) {
  struct switchcase c;
  c.cond = cond;
  c.action = action;
  c.condlen = 0;
  c.actlen = 0;
  c.isbreak = 0;
  if (mayEndWithBreak && action && action == gCaseEnding.list &&
      bufferLength(action) == gCaseEnding.length) {
    // Drop the break statement: the case's closing jump becomes the break.
    action->pos -= kBranchSize;
    action->free += kBranchSize;
    action->pushloc = nullptr;
    c.isbreak = 1;
  }
  gCaseEnding.list = nullptr;
  return c;
}

struct switchcases appendCase(struct switchcases list, struct switchcase c) {
  list.list = tulo::growArray(list.list, static_cast<size_t>(list.count) + 1);
  list.list[list.count++] = c;
  return list;
}

Buffer buildSwitch(Buffer e, struct switchcases cases) {
  bufferResolveSwitch(e, &cases);
  // Breaks leave the switch; continues belong to the enclosing loop.
  bufferResolveJumpsTo(e, -1, bufferLength(e));
  bufferWriteOp(e, SWFACTION_POP);
  return e;
}

Buffer buildContinue() {
  if (chkctx(CTX_CONTINUE) < 0) swf5error("continue outside loop");
  else if (ctxWithBeforeTarget(CTX_CONTINUE)) return buildWithExit(WITH_EXIT_CONTINUE);
  Buffer r = newBuffer();
  // The values of the switches being left stay on the stack otherwise.
  for (int i = ctxSwitchesBeforeLoop(); i > 0; --i) bufferWriteOp(r, SWFACTION_POP);
  bufferWriteOp(r, SWFACTION_BRANCHALWAYS);
  bufferWriteS16(r, 2);
  bufferWriteS16(r, CONTINUE_MARKER);
  return r;
}

Buffer buildBreak() {
  const int context = chkctx(CTX_BREAK);
  if (context < 0) swf5error("break outside switch / loop");
  else if (ctxWithBeforeTarget(CTX_BREAK)) return buildWithExit(WITH_EXIT_BREAK);
  Buffer r = newBuffer();
  // Leaving a for-in drops all the names it has not visited.
  if (context > 0) bufferWriteForInExit(r);
  else if (context < 0) bufferWriteOp(r, SWFACTION_POP);
  bufferWriteOp(r, SWFACTION_BRANCHALWAYS);
  bufferWriteS16(r, 2);
  bufferWriteS16(r, BREAK_MARKER);
  return r;
}

struct exprlist_s addFormal(struct exprlist_s list, char *name) {
  list.buffer = orNew(list.buffer);
  bufferWriteHardString(list.buffer, reinterpret_cast<const byte *>(name),
                        static_cast<int>(strlen(name)) + 1);
  ++list.count;
  free(name);
  return list;
}

Buffer buildFunction(char *name, struct exprlist_s formals, Buffer body) {
  const char *fname = name ? name : "";
  int nameLength = static_cast<int>(strlen(fname));
  if (!fitsSize16(nameLength + bufferLength(formals.buffer) + 5, "function header")) {
    fname = "";
    nameLength = 0;
    destroyBuffer(formals.buffer);
    formals = listEmpty();
  }
  Buffer r = newBuffer();
  bufferWriteOp(r, SWFACTION_DEFINEFUNCTION);
  bufferWriteS16(r, nameLength + bufferLength(formals.buffer) + 5);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(fname), nameLength + 1);
  bufferWriteS16(r, formals.count);
  if (formals.buffer) bufferWriteBuffer(r, formals.buffer);
  if (body) {
    // A stray break or continue (already reported) returns from the body.
    bufferResolveJumpsTo(body, bufferLength(body), bufferLength(body));
  }
  body = checkedBody(body, "function body");
  bufferWriteS16(r, bufferLength(body));
  if (body) bufferWriteBuffer(r, body);
  bufferMarkBranchTarget(r);
  destroyBuffer(body);
  destroyBuffer(formals.buffer);
  free(name);
  return r;
}

Buffer buildVarInit(char *name, Buffer value) {
  Buffer r = join(pushName(name), value);
  bufferWriteOp(r, SWFACTION_VAREQUALS);
  return r;
}

Buffer buildVarDecl(char *name) {
  Buffer r = pushName(name);
  bufferWriteOp(r, SWFACTION_VAR);
  return r;
}

Buffer statementCall(Buffer call) { return op(call, SWFACTION_POP); }

// --- places ----------------------------------------------------------------

struct lvalue_s makeVariable(char *name) {
  struct lvalue_s l = {nullptr, pushName(name), nullptr};
  return l;
}

struct lvalue_s makeMember(Buffer obj, char *name) {
  struct lvalue_s l = {obj, pushName(name), nullptr};
  return l;
}

struct lvalue_s makeComputed(Buffer obj, Buffer key) {
  struct lvalue_s l = {obj, nullptr, key};
  return l;
}

Buffer buildReadLvalue(struct lvalue_s l) {
  if (!l.obj) return op(l.ident, SWFACTION_GETVARIABLE);
  return op(join(l.obj, l.ident ? l.ident : l.memexpr), SWFACTION_GETMEMBER);
}

Buffer buildAssignStmt(struct lvalue_s l, Buffer v) {
  if (!l.obj) return op(join(l.ident, v), SWFACTION_SETVARIABLE);
  return op(join(join(l.obj, l.ident ? l.ident : l.memexpr), v), SWFACTION_SETMEMBER);
}

Buffer buildAssignExpr(struct lvalue_s l, Buffer v) {
  if (!l.obj) {
    // V, DUP, N, SWAP, SETVARIABLE: the value stays on the stack.
    bufferWriteOp(v, SWFACTION_DUP);
    v = join(v, l.ident);
    bufferWriteOp(v, SWFACTION_SWAP);
    bufferWriteOp(v, SWFACTION_SETVARIABLE);
    return v;
  }
  Buffer r = join(join(l.obj, l.ident ? l.ident : l.memexpr), v);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SETMEMBER);
  bufferWriteRegister(r, 0);
  return r;
}

// K, O, SETREGISTER 0, SWAP, DUP, R0, SWAP, GETMEMBER: reads o[k] and
// leaves o and k below it for the SETMEMBER that follows.
Buffer readComputedForUpdate(struct lvalue_s l) {
  Buffer r = join(l.memexpr, l.obj);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SWAP);
  bufferWriteOp(r, SWFACTION_DUP);
  bufferWriteRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SWAP);
  bufferWriteOp(r, SWFACTION_GETMEMBER);
  return r;
}

// Statement forms of "l op= e" and of "++l", "l++" (e null).
Buffer buildUpdateStmt(struct lvalue_s l, int opcode, Buffer e) {
  Buffer r;
  if (!l.obj) {
    r = l.ident;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    r = join(r, e);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
  } else if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
    r = join(r, e);
    bufferWriteOp(r, opcode);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
  } else {
    r = join(readComputedForUpdate(l), e);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
  }
  return r;
}

Buffer buildPreIncDecExpr(struct lvalue_s l, int opcode) {
  Buffer r;
  if (!l.obj) {
    r = copyOf(l.ident);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_DUP);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
    return r;
  }
  if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
  } else {
    r = readComputedForUpdate(l);
  }
  bufferWriteOp(r, opcode);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SETMEMBER);
  bufferWriteRegister(r, 0);
  return r;
}

Buffer buildPostIncDecExpr(struct lvalue_s l, int opcode) {
  Buffer r;
  if (!l.obj) {
    r = copyOf(l.ident);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteOp(r, opcode);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
    return r;
  }
  if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
    bufferWriteSetRegister(r, 0);
    bufferWriteOp(r, SWFACTION_SWAP);
    r = join(r, l.ident);
    bufferWriteRegister(r, 0);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
    return r;
  }
  r = readComputedForUpdate(l);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, opcode);
  bufferWriteOp(r, SWFACTION_SETMEMBER);
  bufferWriteRegister(r, 0);
  return r;
}

// --- operators and literals ----------------------------------------------

// The number literal reduced last: a minus sign or a level argument that
// applies to it directly sees the literal itself.  The buffer's length
// tells whether anything was appended to it since.
struct LiteralMark {
  Buffer buffer;
  int length;
  bool isDouble;
  int intVal;
  double doubleVal;
};
LiteralMark gLiteral = {nullptr, 0, false, 0, 0.0};

Buffer intLiteral(int i) {
  Buffer b = pushInt(i);
  gLiteral = {b, bufferLength(b), false, i, 0.0};
  return b;
}

Buffer doubleLiteral(double d) {
  Buffer b = pushDouble(d);
  gLiteral = {b, bufferLength(b), true, 0, d};
  return b;
}

bool isBareLiteral(Buffer b) {
  return b && b == gLiteral.buffer && bufferLength(b) == gLiteral.length &&
         b->buffer[0] == SWFACTION_PUSHDATA &&
         b->buffer[3] == (gLiteral.isDouble ? PUSH_DOUBLE : PUSH_INT);
}

Buffer parenthesized(Buffer b) {
  if (b == gLiteral.buffer) gLiteral.buffer = nullptr;
  return b;
}

// "-" directly before a number literal pushes the negated number.
Buffer buildNegate(Buffer a) {
  if (isBareLiteral(a)) {
    const LiteralMark lit = gLiteral;
    gLiteral.buffer = nullptr;
    destroyBuffer(a);
    if (lit.isDouble) return pushDouble(-lit.doubleVal);
    return pushInt(static_cast<int>(0u - static_cast<unsigned>(lit.intVal)));
  }
  return buildUnary(a, SWFACTION_MULTIPLY);
}

Buffer buildUnary(Buffer a, int opcode) {
  bufferWriteInt(a, -1);
  bufferWriteOp(a, opcode);
  return a;
}

Buffer buildNot(Buffer a) { return op(a, SWFACTION_LOGICALNOT); }

Buffer buildBinary(Buffer a, Buffer b, int opcode) { return op(join(a, b), opcode); }

Buffer buildBinaryNot(Buffer a, Buffer b, int opcode) {
  return op(buildBinary(a, b, opcode), SWFACTION_LOGICALNOT);
}

Buffer buildLogical(Buffer a, Buffer b, int isAnd) {
  bufferWriteOp(a, SWFACTION_DUP);
  if (isAnd) bufferWriteOp(a, SWFACTION_LOGICALNOT);
  writeBranch(a, SWFACTION_BRANCHIFTRUE, bufferLength(b) + 1);
  bufferWriteOp(a, SWFACTION_POP);
  a = join(a, b);
  // The branch lands at the end: a following value must not join b's push.
  bufferMarkBranchTarget(a);
  return a;
}

Buffer buildConditional(Buffer p, Buffer a, Buffer b) {
  writeBranch(p, SWFACTION_BRANCHIFTRUE, bufferLength(b) + kBranchSize);
  p = join(p, b);
  writeBranch(p, SWFACTION_BRANCHALWAYS, bufferLength(a));
  p = join(p, a);
  bufferMarkBranchTarget(p);
  return p;
}

Buffer pushInt(int i) {
  Buffer b = newBuffer();
  bufferWriteInt(b, i);
  return b;
}

Buffer pushDouble(double d) {
  Buffer b = newBuffer();
  bufferWriteDouble(b, d);
  return b;
}

Buffer pushBoolean(int v) {
  Buffer b = newBuffer();
  bufferWriteBoolean(b, v);
  return b;
}

// The null literal: type 3 would read as undefined in players.
Buffer pushNull() {
  Buffer b = newBuffer();
  bufferWriteNullValue(b);
  return b;
}

Buffer pushName(char *s) {
  Buffer b = newBuffer();
  bufferWriteString(b, reinterpret_cast<const byte *>(s), static_cast<int>(strlen(s)) + 1);
  free(s);
  return b;
}

// --- lists, objects, calls ---------------------------------------------------

struct exprlist_s listEmpty() {
  struct exprlist_s l = {nullptr, 0};
  return l;
}

// Arguments and elements are pushed last first: the first ends on top.
struct exprlist_s listPrepend(struct exprlist_s list, Buffer item) {
  list.buffer = join(item, list.buffer);
  ++list.count;
  return list;
}

struct exprlist_s listAppendPair(struct exprlist_s list, char *name, Buffer value) {
  list.buffer = join(join(list.buffer, pushName(name)), value);
  ++list.count;
  return list;
}

// The items, then their count.
Buffer withCount(struct exprlist_s list) {
  Buffer r = orNew(list.buffer);
  bufferWriteInt(r, list.count);
  return r;
}

Buffer buildNew(char *name, struct exprlist_s args) {
  return op(join(withCount(args), pushName(name)), SWFACTION_NEW);
}

Buffer buildArray(struct exprlist_s items) { return op(withCount(items), SWFACTION_INITARRAY); }

Buffer buildObject(struct exprlist_s pairs) { return op(withCount(pairs), SWFACTION_INITOBJECT); }

Buffer buildCall(char *name, struct exprlist_s args) {
  return op(join(withCount(args), pushName(name)), SWFACTION_CALLFUNCTION);
}

Buffer buildMethodCall(Buffer obj, Buffer member, struct exprlist_s args) {
  return op(join(join(withCount(args), obj), member), SWFACTION_CALLMETHOD);
}

Buffer buildOp(Buffer a, int opcode) { return op(a, opcode); }

Buffer buildOp0(int opcode) { return op(nullptr, opcode); }

// --- built-in statements ----------------------------------------------------

Buffer buildDeleteVar(char *name) { return op(pushName(name), SWFACTION_DELETE); }

Buffer buildDeleteMember(Buffer obj, Buffer key) { return op(join(obj, key), SWFACTION_DELETEVAR); }

Buffer buildGetURL2(Buffer url, Buffer target, int flags) {
  Buffer r = join(url, target);
  bufferWriteOp(r, SWFACTION_GETURL2);
  bufferWriteS16(r, 1);
  bufferWriteU8(r, flags);
  return r;
}

int urlMethodFromString(char *s) {
  int method = GETURL_METHOD_NOSEND;
  if (strcmp(s, "GET") == 0) method = GETURL_METHOD_GET;
  else if (strcmp(s, "POST") == 0) method = GETURL_METHOD_POST;
  else swf5warning("unknown URL method, the variables are not sent");
  free(s);
  return method;
}

Buffer pushLevel(int level) {
  char name[32];
  snprintf(name, sizeof name, "_level%d", level);
  return pushName(tulo::dupString(name));
}

Buffer buildLevel(Buffer e) {
  if (isBareLiteral(e) && !gLiteral.isDouble) {
    const int level = gLiteral.intVal;
    gLiteral.buffer = nullptr;
    destroyBuffer(e);
    return pushLevel(level);
  }
  return op(join(pushName(tulo::dupString("_level")), e), SWFACTION_STRINGCONCAT);
}

Buffer buildCallFrame(Buffer e) {
  bufferWriteOp(e, SWFACTION_CALLFRAME);
  bufferWriteS16(e, 0);
  return e;
}

Buffer buildStartDrag(Buffer target, Buffer lock, Buffer *rect) {
  Buffer r;
  if (rect) {
    // The rectangle's arguments go in the order 3, 5, 4, 6.
    r = join(join(join(rect[0], rect[2]), rect[1]), rect[3]);
    r = join(r, pushName(tulo::dupString("1")));
  } else {
    r = pushName(tulo::dupString("0"));
  }
  return op(join(join(r, lock), target), SWFACTION_STARTDRAGMOVIE);
}

Buffer buildDuplicateClip(Buffer a, Buffer b, Buffer c) {
  Buffer r = join(join(a, b), c);
  // The depth of a duplicate is offset with the old add.
  bufferWriteInt(r, kDuplicateDepth);
  bufferWriteOp(r, SWFACTION_ADD);
  bufferWriteOp(r, SWFACTION_DUPLICATECLIP);
  return r;
}

Buffer buildGetURL1(char *url, char *target) {
  if (!fitsSize16(static_cast<int>(strlen(url) + strlen(target)) + 2, "getURL1 action")) {
    url[0] = '\0';
    target[0] = '\0';
  }
  const int lu = static_cast<int>(strlen(url)), lt = static_cast<int>(strlen(target));
  Buffer r = newBuffer();
  bufferWriteOp(r, SWFACTION_GETURL);
  bufferWriteS16(r, lu + lt + 2);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(url), lu + 1);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(target), lt + 1);
  free(url);
  free(target);
  return r;
}

Buffer buildGotoFrame(int frame) {
  if (frame < 0 || frame > kMaxFrameIndex) {
    compilerError()("frame number %d does not fit in 16 bits", frame);
    frame = 0;
  }
  Buffer r = newBuffer();
  bufferWriteOp(r, SWFACTION_GOTOFRAME);
  bufferWriteS16(r, 2);
  bufferWriteS16(r, frame);
  return r;
}

// An action whose payload is one zero-terminated string.
Buffer buildStringAction(int opcode, char *s) {
  s = checkedPayload(s, 1, "action string");
  const int n = static_cast<int>(strlen(s));
  Buffer r = newBuffer();
  bufferWriteOp(r, opcode);
  bufferWriteS16(r, n + 1);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(s), n + 1);
  free(s);
  return r;
}

Buffer buildGotoExpr(Buffer e) {
  bufferWriteOp(e, SWFACTION_GOTOEXPRESSION);
  bufferWriteS16(e, 1);
  bufferWriteU8(e, 0);
  return e;
}

// --- inline assembler ------------------------------------------------------

void asmBegin() {
  destroyBuffer(asmBuffer);
  asmBuffer = newBuffer();
}

Buffer asmEnd() {
  Buffer r = asmBuffer;
  asmBuffer = nullptr;
  return r;
}

int asmOp(int opcode) { return bufferWriteOp(asmBuffer, opcode); }

int asmPushBegin() {
  bufferWriteOp(asmBuffer, SWFACTION_PUSHDATA);
  bufferWriteS16(asmBuffer, 0);
  return 3;
}

int asmPushEnd(int itemsSize) {
  if (!fitsSize16(itemsSize, "push")) {
    // Keep an empty push: the values cannot be described by its length.
    asmBuffer->pos -= itemsSize;
    asmBuffer->free += itemsSize;
    itemsSize = 0;
  }
  bufferPatchLength(asmBuffer, itemsSize);
  return itemsSize + 3;
}

int asmWithBegin() {
  bufferWriteOp(asmBuffer, SWFACTION_WITH);
  bufferWriteS16(asmBuffer, 2);
  bufferWriteS16(asmBuffer, 0);
  return 5;
}

int asmWithEnd(int bodySize) {
  if (!fitsSize16(bodySize, "with block")) {
    asmBuffer->pos -= bodySize;
    asmBuffer->free += bodySize;
    bodySize = 0;
  }
  bufferPatchLength(asmBuffer, bodySize);
  return bodySize + 5;
}

// Register numbers are one byte in SetRegister and in a pushed register.
int registerNumber(char *digits) {
  const unsigned long n = strtoul(digits, nullptr, 10);  // saturates, never wraps
  int number = static_cast<int>(n);
  if (n > kMaxRegister) {
    compilerError()("register r:%s does not fit in 8 bits", digits);
    number = 0;
  }
  free(digits);
  return number;
}

int asmSetRegister(char *digits) { return bufferWriteSetRegister(asmBuffer, registerNumber(digits)); }

int asmPushString(char *s) {
  const int n = bufferWriteConstantString(asmBuffer, reinterpret_cast<const byte *>(s),
                                          static_cast<int>(strlen(s)) + 1);
  free(s);
  return n;
}

int asmPushInt(int i) {
  bufferWriteU8(asmBuffer, PUSH_INT);
  for (int k = 0; k < 4; ++k) bufferWriteU8(asmBuffer, (static_cast<unsigned>(i) >> (8 * k)) & 0xFF);
  return 5;
}

int asmPushDouble(double d) {
  // Written through a scratch push to share the double's byte order.
  Buffer scratch = newBuffer();
  bufferWriteDouble(scratch, d);
  bufferWriteData(asmBuffer, scratch->buffer + 3, 9);
  destroyBuffer(scratch);
  return 9;
}

int asmPushBoolean(int b) {
  bufferWriteU8(asmBuffer, PUSH_BOOLEAN);
  bufferWriteU8(asmBuffer, b ? 1 : 0);
  return 2;
}

int asmPushNull() { return bufferWriteU8(asmBuffer, PUSH_NULLVALUE); }

int asmPushRegister(char *digits) {
  bufferWriteU8(asmBuffer, PUSH_REGISTER);
  bufferWriteU8(asmBuffer, registerNumber(digits));
  return 2;
}

}  // namespace

int swf5CompileScript(const char *script, Buffer *result) {
  compilerResetState();
  swf5ParseInit(script, 0);
  Buffer program = nullptr;
  // The grammar goes on after the errors it reports itself (an oversized
  // body, a stray break); their stand-ins only keep the parse going, the
  // code they leave is not what the script says.
  int failed = swf5parse(&program);
  if (!failed && compilerErrorCount() > 0) failed = 1;
  // After an error the parser has released its own values; the program's
  // collected parts are released here.
  destroyBuffer(bf);
  destroyBuffer(bc);
  destroyBuffer(asmBuffer);
  bf = bc = asmBuffer = nullptr;
  gLiteral.buffer = nullptr;
  gCaseEnding.list = nullptr;
  gLastBreak = nullptr;
  swf5ScannerRelease();
  if (failed) {
    destroyBuffer(program);
    compilerResetState();
    return failed;
  }
  *result = program;
  return 0;
}
