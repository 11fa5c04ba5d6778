/* swf5compiler -- grammar of the SWF5 script dialect.
 *
 * Every rule builds the bytecode of its construct from the code of its
 * parts, bottom-up; there is no syntax tree.  Each action calls one builder
 * (build.h), which owns the byte layout.  Top-level function declarations
 * are collected apart from the other statements so that they run first. */
%code requires {
#include "actioncompiler/swf5compiler.h"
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
inline void swf5error(void *, const char *msg) { swf5error(msg); }

using namespace codegen;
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
  : %empty                { buildEmptyProgram(result); }
  | code_body             { buildProgram(result); }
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
  : emptybraces           { $$ = statement(NULL); }
  | '{' stmts '}'         { $$ = statement($2); }
  | ';'                   { $$ = statement(NULL); }
  | assign_stmt ';'       { $$ = statement($1); }
  | if_stmt               { $$ = statement($1); }
  | iter_stmt             { $$ = statement($1); }
  | cont_stmt             { $$ = statement($1); }
  | break_stmt            { $$ = breakStatement($1); }
  | switch_stmt           { $$ = statement($1); }
  | return_stmt           { $$ = statement($1); }
  | with_stmt             { $$ = statement($1); }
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
                                        { $$ = buildFunction($2, $4, $6); }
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
  : while_start '(' expr ')' stmt       { $$ = buildWhile($3, $5); }
  | do_start stmt WHILE '(' expr ')'    { $$ = buildDoWhile($2, $5); }
  | FOR '(' assign_stmts_opt ';' expr_opt ';' assign_stmts_opt ')' loop_start stmt
                                        { $$ = buildFor($3, $5, $7, $10); }
  | FOR '(' identifier IN obj_ref ')' for_in_start stmt
                                        { $$ = buildForIn($3, $5, $8, 0); }
  | FOR '(' VAR identifier IN obj_ref ')' for_in_start stmt
                                        { $$ = buildForIn($4, $6, $9, 1); }
  ;

/* The object of a for-in loop: a bare name is handed to the enumeration
 * as a string; a member, an element or a call is evaluated. */
obj_ref
  : identifier                          { $$ = pushName($1); }
  | lvalue_expr '.' identifier          { $$ = buildMemberRead($1, $3); }
  | lvalue_expr '[' expr ']'            { $$ = buildElementRead($1, $3); }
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
                                        { $$ = buildFunction(NULL, $3, $5); }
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
                                        { $$ = buildTernary($3, $5, $7, SWFACTION_SUBSTRING); }
  | TYPEOF '(' expr_or_obj ')'          { $$ = buildOp($3, SWFACTION_TYPEOF); }
  ;

method_call
  : lvalue_expr '.' identifier '(' expr_list ')'
                                        { $$ = buildNamedMethodCall($1, $3, $5); }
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
  | DELETE lvalue_expr '.' IDENTIFIER   { $$ = buildDeleteNamedMember($2, $4); }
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
