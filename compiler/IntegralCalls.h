// INTEGRAL, SUM and PRODUCT, handed over by the built-in call compiler once
// it has counted the arguments. An integral is registered with the solver's
// integral records and its call rewritten so that the evaluator finds the
// integration variable and the record by number; SUM(term, i=a,b) and
// PRODUCT(...) are expanded at compile time into pieces the translator reads
// one after the other (FirstSavedChunk, byte 0xC2).
#pragma once

#include <string_view>

#include "compiler/CompilerState.h"
#include "core/Types.h"

// Number of the first integral of an equation; later ones count up.
constexpr Integer FirstIntegralNumber = 88881;
// The step argument of an INTEGRAL with automatic step control.
constexpr char AutomaticStepText[] = "999";
// More index values than this in one SUM or PRODUCT is error 75 (the
// expansion would exhaust memory long before the model could be solved).
constexpr Integer MaxSumProductTerms = 1000000;

// Set by the table windows while they fill a column from an equation: the
// upper limit of a SUM or PRODUCT in such a detached expression is evaluated.
extern Boolean FillingTableColumn;

// INTEGRAL(f, t [, t0, tf [, step]]) with 2, 4 or 5 arguments (ctx.ArgCount):
// creates and chains the integral record, registers the integration variable
// and rewrites the call as INTEGRAL(f, v, 88881+k [, t0, tf, step or 999]).
// subCode is the entry's working sub-code. Errors 24, 25, 71, 254, 255, 315,
// 316, 612.
void CompileIntegral(TNameContext& ctx, Integer& subCode);
// SUM/PRODUCT(term, i=first,last) with joiner '+' or '*': records a
// SumProdInfoRec, queues one piece per index value and cuts the text after the
// call's "(" with 0xC2 appended. Error 233 = not the index form (the caller
// then compiles the array form); 24 (empty term), 75 (more than
// MaxSumProductTerms values), 224, 227, 230, 231, 235.
void ExpandSumProduct(char joiner, TNameContext& ctx);
// Sets errorNo unless an error is set already, with %%1 = functionName and the
// help of that function (116 for PRODUCT, 122 for SUM).
void SumProdError(Integer errorNo, std::string_view functionName);
// Writes value for every whole-word occurrence of limitText (any case) in the
// current equation's PEqn and marks it "~"; nothing for a single digit or a
// text that already is the value.
void ReplaceLimitInEquationText(std::string_view limitText, Integer value);
// Error 224 (help 102) when indexName is the index of a DUPLICATE being
// expanded (DuplicateIndexNames, any case); functionName goes into %%3.
void CheckIndexNotDuplicateIndex(std::string_view indexName, std::string_view functionName);
