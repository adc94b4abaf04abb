/* The full-text query grammar. Conflicts are meant and resolved the usual way: shift over
 * reduce, and the earlier rule between two reductions; the binding of the operators follows
 * from that (relations weakest, then OR, AND, WITH). Every action that can reject a query sets
 * the parse's failed mark and aborts. */
%define api.pure full
%define api.prefix {luqs}
%define api.token.prefix {TK_}
%parse-param {LuqsParse* p}
%lex-param {LuqsParse* p}

%code requires {
#include "engine/index/ind_qbuild.h"
/* The stacks hold plain data, so the parser may move them when it grows them in C++ too. */
#define LUQSSTYPE_IS_TRIVIAL 1
#define YYINITDEPTH 150
#define YYMAXDEPTH 400000
}

%code {
static int luqslex(LUQSSTYPE* value, LuqsParse* p);
static void luqserror(LuqsParse*, const char*) {}
/* A builder that failed (a check, the arena) has marked the parse. */
#define LUQS_CHECK(node) do { if (p->failed || !luqsDepthOk(node)) { p->failed = 1; YYABORT; } } while (0)
}

%union {
    LuqsNode* node;
    LuqsTerm term;
    char* text;
    int number;
}

%token OR 257 AND 258 NOT 259 WITH 260 IN 261 NULLK 263 WITHIN 264 CONT 265 DIRECTLY 267
%token BEFORE 268 AFTER 269 OF 270 WORDS 271 LPAREN 272 RPAREN 273 LANGLE 274 RANGLE 275
%token ELLIPSIS 277 TOKEN283 283 EQUALS 284 TOKEN285 285 TOKEN286 286
%token <text> WORD 278 PUNCT 279 PATTERN 280
%token <text> PPATTERN 281

%type <node> relation disjunction conjunction qualified primary condition element_term
%type <node> opt_conditions conditions value value_pair phrase word_run
%type <number> connective count_operator order count words_word negation
%type <term> term word_term pattern_term punct_term punct_pattern_term
%type <text> name range_name dotted_name

%start query

%%

query: relation { p->root = $1; }
    ;

connective: OR { $$ = 1; }
    | AND { $$ = 0; }
    ;

relation: disjunction WITHIN count words_word order disjunction
        { $$ = luqsNewProx(p, $1, $6, $3, $4, $5, 0); LUQS_CHECK($$); }
    | disjunction NOT WITHIN count words_word order disjunction
        { $$ = luqsNewProx(p, $1, $7, $4, $5, $6, 1); LUQS_CHECK($$); }
    | disjunction CONT relation
        { $$ = luqsNewRel(p, $1, $3, LUQS_CONTAINING, 0); LUQS_CHECK($$); }
    | disjunction NOT CONT relation
        { $$ = luqsNewRel(p, $1, $4, LUQS_CONTAINING, 1); LUQS_CHECK($$); }
    | disjunction DIRECTLY CONT relation
        { $$ = luqsNewRel(p, $1, $4, LUQS_DIRECTLY_CONTAINING, 0); LUQS_CHECK($$); }
    | disjunction NOT DIRECTLY CONT relation
        { $$ = luqsNewRel(p, $1, $5, LUQS_DIRECTLY_CONTAINING, 1); LUQS_CHECK($$); }
    | disjunction IN relation
        { $$ = luqsNewRel(p, $1, $3, LUQS_INSIDE, 0); LUQS_CHECK($$); }
    | disjunction NOT IN relation
        { $$ = luqsNewRel(p, $1, $4, LUQS_INSIDE, 1); LUQS_CHECK($$); }
    | disjunction DIRECTLY IN relation
        { $$ = luqsNewRel(p, $1, $4, LUQS_DIRECTLY_INSIDE, 0); LUQS_CHECK($$); }
    | disjunction NOT DIRECTLY IN relation
        { $$ = luqsNewRel(p, $1, $5, LUQS_DIRECTLY_INSIDE, 1); LUQS_CHECK($$); }
    | disjunction { $$ = $1; }
    ;

disjunction: disjunction OR conjunction
        { $$ = luqsNewChecked(p, $1, $3, LUQS_OR_OP); LUQS_CHECK($$); }
    | conjunction { $$ = $1; }
    ;

conjunction: conjunction AND qualified
        { $$ = luqsNewChecked(p, $1, $3, $1 && $1->resultKind == LUQS_ELEMENTS
                                             ? LUQS_ELEMENT_AND_OP : LUQS_AND_OP);
          LUQS_CHECK($$); }
    | qualified { $$ = $1; }
    ;

qualified: primary WITH conditions
        { $$ = luqsAddConditions(p, $1, $3); LUQS_CHECK($$); }
    | primary { $$ = $1; }
    ;

primary: LPAREN relation RPAREN { $$ = $2; }
    | disjunction WITHIN count words_word order disjunction
        { $$ = luqsNewProx(p, $1, $6, $3, $4, $5, 0); LUQS_CHECK($$); }
    | disjunction NOT WITHIN count words_word order disjunction
        { $$ = luqsNewProx(p, $1, $7, $4, $5, $6, 1); LUQS_CHECK($$); }
    | phrase { $$ = $1; luqsLowerPhrase($$); }
    | NOT phrase { $$ = $2; luqsLowerPhrase($$); $$->u.phrase.negated = 1; }
    | element_term { $$ = $1; }
    ;

condition: name negation EQUALS value
        { $$ = luqsNewAttr(p, $1, $2, LUQS_EQ, $4); LUQS_CHECK($$); }
    | name negation LANGLE value
        { $$ = luqsNewAttr(p, $1, $2, LUQS_LT, $4); LUQS_CHECK($$); }
    | name negation RANGLE value
        { $$ = luqsNewAttr(p, $1, $2, LUQS_GT, $4); LUQS_CHECK($$); }
    | name negation LANGLE EQUALS value
        { $$ = luqsNewAttr(p, $1, $2, LUQS_LE, $5); LUQS_CHECK($$); }
    | name negation RANGLE EQUALS value
        { $$ = luqsNewAttr(p, $1, $2, LUQS_GE, $5); LUQS_CHECK($$); }
    | value LANGLE range_name LANGLE value
        { $$ = luqsRange(p, $1, $3, $5); LUQS_CHECK($$); }
    | name negation TOKEN283 value
        { $$ = luqsNewAttr(p, $1, $2, LUQS_TOKEN283, $4); LUQS_CHECK($$); }
    | name negation NULLK
        { $$ = luqsNewAttr(p, $1, $2, LUQS_ISNULL, nullptr); LUQS_CHECK($$); }
    | name count_operator count
        { $$ = luqsNewAttr(p, $1, 0, $2, luqsNewInteger(p, $3)); LUQS_CHECK($$); }
    ;

element_term: LANGLE name opt_conditions RANGLE
        { $$ = luqsFix(p, luqsNewTag(p, $2, $3)); LUQS_CHECK($$); }
    | LANGLE conditions RANGLE
        { $$ = luqsFix(p, luqsNewTag(p, "*", $2)); LUQS_CHECK($$); }
    ;

opt_conditions: conditions { $$ = $1; }
    | %empty { $$ = nullptr; }
    ;

conditions: LPAREN conditions RPAREN { $$ = $2; }
    | condition { $$ = luqsFix(p, $1); LUQS_CHECK($$); }
    | conditions connective condition
        { $$ = luqsNewLogical(p, $1, luqsFix(p, $3), $2); LUQS_CHECK($$); }
    | conditions condition
        { $$ = luqsNewLogical(p, $1, luqsFix(p, $2), LUQS_AND_OP); LUQS_CHECK($$); }
    | %empty { $$ = nullptr; }
    ;

name: term { $$ = luqsLower($1.text); }
    | LPAREN term RPAREN { $$ = luqsLower($2.text); }
    | dotted_name { $$ = luqsLower($1); }
    ;

range_name: dotted_name { $$ = luqsLower($1); }
    | LPAREN dotted_name RPAREN { $$ = luqsLower($2); }
    ;

dotted_name: dotted_name punct_term word_term
        { $$ = luqsConcat(p, luqsConcat(p, $1, $2.text), $3.text); LUQS_CHECK(nullptr); }
    | word_term { $$ = $1.text; }
    ;

count_operator: TOKEN285 { $$ = LUQS_LT; }
    | TOKEN286 { $$ = LUQS_GT; }
    ;

value: term { $$ = luqsValuePhrase(p, $1.text); LUQS_CHECK($$); }
    | LPAREN term RPAREN { $$ = luqsValuePhrase(p, $2.text); LUQS_CHECK($$); }
    | LPAREN value_pair RPAREN { $$ = $2; }
    ;

value_pair: value connective value { $$ = luqsNewLogical(p, $1, $3, $2); LUQS_CHECK($$); }
    ;

order: OF { $$ = LUQS_EITHER_ORDER; }
    | BEFORE { $$ = LUQS_BEFORE_ORDER; }
    | AFTER { $$ = LUQS_AFTER_ORDER; }
    ;

count: WORD { $$ = luqsCount($1); }
    ;

words_word: WORDS { $$ = 0; }
    ;

phrase: word_run { $$ = $1; }
    | LPAREN word_run RPAREN { $$ = $2; }
    ;

word_run: term { $$ = luqsPhraseFromTerm(p, $1); LUQS_CHECK($$); }
    | phrase term
        { if (!luqsJoinPhrases(p, $1, luqsPhraseFromTerm(p, $2))) p->failed = 1;
          $$ = $1; LUQS_CHECK($$); }
    ;

term: word_term { $$ = $1; }
    | pattern_term { $$ = $1; }
    | punct_term { $$ = $1; }
    | punct_pattern_term { $$ = $1; }
    ;

word_term: WORD { $$.text = $1; $$.cut = LUQS_CUT_WORD; }
    ;

pattern_term: PATTERN { $$.text = $1; $$.cut = LUQS_CUT_PATTERN; }
    ;

punct_term: PUNCT { $$.text = $1; $$.cut = LUQS_CUT_PUNCT; }
    ;

punct_pattern_term: PPATTERN { $$.text = $1; $$.cut = LUQS_CUT_PUNCTPATTERN; }
    ;

negation: NOT { $$ = 1; }
    | %empty { $$ = 0; }
    ;

%%

/* The scanner's header names its own yylex; the parser's alias for its lexer is done with. */
#undef yylex
#include "ind_qscan.h"

static int luqslex(LUQSSTYPE* value, LuqsParse* p)
{
    return luqsyylex(value, p->scanner);
}
