// Arguments of the functions that read tables: UNITSYSTEM, TABLEVALUE, the
// table statistics, the LOOKUP families, INTERPOLATE/DIFFERENTIATE,
// INTERPOLATE2D and INTEGRALVALUE. Table and column names are resolved at
// compile time where they can be, into the codes below; what only a string
// variable can tell is coded so that the evaluator resolves it at run time.
//
// Table identifiers (written with 0xC0 in place of a leading "-"): a Lookup
// table -p (tab p), the Parametric table -1001, a lookup file its RefNo
// (tables/LookupFiles.h), a string variable holding the name
// StringVariableTableBase + its number. Columns: '#n' (a number or a name found
// now), a quoted name, PooledColumnBase + pool index, StringVariableColumnBase +
// variable number.
#pragma once

#include <string>
#include <string_view>

#include "compiler/CompilerState.h"
#include "core/Types.h"

struct LookupFileRec;

constexpr Integer StringVariableTableBase = 36001;
constexpr Integer PooledColumnBase = 32766;
constexpr Integer StringVariableColumnBase = 65532;
// The first table of the Lookup window when a call names none.
constexpr Integer FirstLookupTableID = -1;

// ---- table and lookup functions ----------------------------------------------------------------

// UNITSYSTEM('kPa') -> UNITSYSTEM(7) (UnitSystemKeys, first two characters);
// errors 181 (ErrorText "Quote" when unquoted, help 128), 182.
void CompileUnitSystemArgument(TNameContext& ctx);
// The column (last argument) of TABLEVALUE: 'x' and #x -> PooledColumnBase +
// pool index, a string variable -> StringVariableColumnBase + its number
// (unknown: error 78 and a second pass); anything else stays.
void CompileTableValueColumn(TNameContext& ctx);
// SUMPARAMETRIC .. MAXLOOKUP (subCode 1..10) and PROBABILITY (101) with
// argCount arguments: default table, column code, rows 1 and 999999 appended.
// Errors 100 (ErrorText), 3, 78.
void CompileTableStatistic(Integer subCode, Integer argCount, TNameContext& ctx);
// LOOKUP families (funcCode 244, 245, 246): table identifier first, column
// resolved, the string flag appended: LOOKUP(table, row, column, flag),
// LOOKUPROW(table, column, flag, value). Errors 162, 164-166, 304, 354, 356.
void CompileLookupCall(Integer funcCode, TNameContext& ctx);

// Resolves a column argument against table id of kind (1 Parametric, 2 Lookup,
// 3 Arrays; file = the open lookup file when id > 0) into result ('#n', a
// quoted name or the text as written) and tells whether it is a string
// constant or a string expression. Errors 93 + mustBeName, 304, 356.
void ResolveColumnArgument(std::string_view text, Integer tableID, Integer kind,
                           Boolean mustBeName, LookupFileRec* file, std::string& result,
                           Boolean& isStringConstant, Boolean& isStringExpression);
// True when text holds + - * / or ^.
Boolean HasArithmeticOperator(std::string_view text);
// Error 164, 165 or 166 (help 110, 111, 112) for funcCode 244, 245, 246.
void LookupFormatError(Integer funcCode);
// X[k] with k a variable whose value is fixed now (or a Parametric column
// during a table run) -> X[value]; error 76 without "]", 14 when not known.
std::string SubstituteConstantSubscript(std::string_view name);
// The ListSeparator that ends the argument beginning at start when its text
// holds a subscript with list separators: separators inside "[...]" are
// skipped. 0 when none.
Integer FindSeparatorOutsideBrackets(std::string_view text, Integer start);

// ---- interpolation, differentiation, integral values ---------------------------------

// INTERPOLATE('T', 'X', 'Y', name=value) and the 3-argument form (subCode 1..6;
// 4..6 DIFFERENTIATE): -> (table, dependent column, given column, selector 1
// when the second written column is given or 0xC0 1 when the first, value).
// Errors 308, 377 and those of the column resolution.
void CompileInterpolateCall(Integer subCode, TNameContext& ctx);
// INTERPOLATE2D('T','X','Y','Z', n1=v1, n2=v2 [, method]) -> (table, X, Y, Z,
// pos1, pos2, v1, v2, method); method -16 when omitted. Errors 305, 306, 308,
// 312 ("6 or 7"), 377.
void CompileInterpolate2D(TNameContext& ctx);
// INTEGRALVALUE(t, y) -> INTEGRALVALUE(t, n), n the number of variable y;
// error 377.
void CompileIntegralValue(TNameContext& ctx);
// Error 377 with %%1 "Differentiate" (help 186) for subCode 4..6, else
// "Interpolate" (help 183).
void InterpolateFormatError(Integer subCode);
