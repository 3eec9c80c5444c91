// Calls of the property functions, Enthalpy(Water,T=T1,P=P1): the substance
// is resolved now (or deferred to run time when a string variable names it),
// its object is created, chained to the equation and checked once, and the
// call becomes the function's code byte with a plain argument list: [sub-code,]
// the input expressions, the substance argument ('Water', 0 or the string
// variable). CompilePropertyCall is declared with the other resolvers in
// compiler/ExpressionTranslator.h.
#pragma once

#include <string>

#include "compiler/CompilerState.h"
#include "compiler/ExpressionTranslator.h"
#include "core/Types.h"
#include "properties/framework/PropertyFactory.h"

// The indicator letters; a letter's code is its position (the first V counts).
constexpr char PropertyIndicatorLetters[] = "TPHUSVXCKVBDWR";
// The substance number of a solid, liquid or incompressible fluid of a table file.
constexpr Integer TableSubstanceNo = SolidLiquidSubstanceNo;
// The indicator code recorded for the concentration C of a brine.
constexpr Integer BrineConcentrationCode = 102;

// From start (the character after "(") in *ctx.Text: reads the substance
// argument of property function functionNo, removes it (and its separator,
// or "(" ... ")" when the function takes no inputs) from the text, and gives
// the substance argument text to re-insert ('Name', "0" or the variable's name)
// and the object's ExternalStrNo. Result: the substance number (0 deferred,
// 1..999 table, 1000 table file), -1 with error 27, 29 or 375. withoutInputs
// tells that the call is written without inputs (its "(" ... ")" removed):
// always for a function that takes none, and for a table file's solid or
// liquid called without the inputs a function may leave out (FreezingPt(Aluminum)).
Integer ResolveSubstanceArgument(Integer start, Integer functionNo, Integer& externalStrNo,
                                 std::string& substanceArgText, TNameContext& ctx,
                                 Boolean* withoutInputs = nullptr);
// From start: records the indicator letters of the inputs in NIndVar/VarType
// of LastPropertyObject, removes "letter=" from the text and appends the
// substance argument text before the call's ")". Errors 27 (help 129), 28.
void ParseIndicators(Integer start, Integer substanceNo, const std::string& substanceArgText,
                     TNameContext& ctx);
