// The built-in function codes of the postfix evaluator: the elementary
// functions (codes 225..232, 235..240), the functions of a variable number of
// arguments with PRINT (233), array elements by computed index (234), the
// one-argument family (247), the UNITSYSTEM tests (248) and the two- and
// three-operand families (249, 250).
//
// Every handler has the EvalCodeHandler signature and works on the frame as
// solver/EvalFrame.h describes: x and y are saved, the sub-code lies deepest,
// the result goes into the sub-code's slot (or the argument's slot for the
// elementary functions), sp (and isp in complex mode) drop accordingly. An
// error either lets the main loop end at its next test or calls
// ReturnAtOnce(-999).
//
// Members that need a subsystem not built yet (lookup tables and files, the
// Arrays, Lookup, Parametric and Integral table windows, the Diagram window)
// give their own answer for a window that does not exist where they have one
// (0, "", error 608); otherwise they set error 100 with ErrorText naming the
// function and return -999 at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"
#include "solver/EvalFrame.h"

// ---- dispatch ------------------------------------------------------------------------

// The handler of a function code of this file (225..240, 247..250), nullptr
// for any other code.
// DIAGRAMWIDTH# and DIAGRAMHEIGHT#: the client size of the diagram window
// named (a child window), else of the Diagram window. Set by the user
// interface; without it the functions cannot be evaluated.
extern Boolean (*DiagramClientSizeHook)(const std::string& name, Integer& width, Integer& height);

EvalCodeHandler EvalFunctionHandler(Integer code);
// Runs the handler of code; false (and nothing done) when the code is not one
// of this file.
Boolean EvalFunctionCode(EvalFrame& f, Integer code);

// ---- handlers, one per code ----------------------------------------------------------

void EvalExp(EvalFrame& f);          // 225
void EvalLog10(EvalFrame& f);        // 226
void EvalLn(EvalFrame& f);           // 227
void EvalSin(EvalFrame& f);          // 228
void EvalCos(EvalFrame& f);          // 229
void EvalTan(EvalFrame& f);          // 230
void EvalSqrt(EvalFrame& f);         // 231
void EvalAbs(EvalFrame& f);          // 232
void EvalNArgFunction(EvalFrame& f); // 233: MIN, MAX, AVERAGE, SUM, PRODUCT, PRINT
void EvalArrayElement(EvalFrame& f); // 234: ARRAYELMT
void EvalArcSin(EvalFrame& f);       // 235
void EvalArcCos(EvalFrame& f);       // 236
void EvalArcTan(EvalFrame& f);       // 237
void EvalSinh(EvalFrame& f);         // 238
void EvalCosh(EvalFrame& f);         // 239
void EvalTanh(EvalFrame& f);         // 240
void EvalOneArgFunction(EvalFrame& f);    // 247: ROUND .. TABLETABNAME$
void EvalUnitSystemTest(EvalFrame& f);    // 248: UNITSYSTEM('SI') ..
void EvalTwoArgFunction(EvalFrame& f);    // 249: CONCAT$ .. BESSELK
void EvalThreeArgFunction(EvalFrame& f);  // 250: COPY$, CONVERTTEMP, RANDOM, RGB, RANDG

// ---- small routines of the handlers -------------------------------------------------

// The pole of tan: a equal to pi/2 gives 1E+3999, else sin a / cos a.
Extended TanWithPole(Extended a);
// arcsin and arccos in radians through arctan, clamped at |v| >= 1.
Extended ArcSinClamped(Extended v);
Extended ArcCosClamped(Extended v);

// Temperature t converted between the scales named by two pool entries ("C",
// "F", "K", "R", any case; an index above 216006 is reduced by 216006). Any
// other text: error 496 (help context 323) and -999.
Extended ConvertTemperature(Integer fromIndex, Integer toIndex, Extended t);

// "File not found", or the file's modification time as local date and time
// text.
std::string FileTimeStampText(std::string_view fileName);
// The file's modification time as a packed date (bits 25..31 year - 1980,
// 21..24 month, 16..20 day, 11..15 hour, 5..10 minute, 0..4 seconds / 2);
// -1 when the file does not exist.
Integer FileTimeStampPacked(std::string_view fileName);

// ---- random numbers ----------------------------------------------------------------

// The one uniform generator of the program (RANDOM, RANDG, the solver's
// random restarts) advances RandomSeed (core/Startup.h) as
// state := state * 134775813 + 1 (mod 2^32).
// The next uniform number, RandomSeed / 2^32, in [0, 1).
Extended RandomUniform();
// A normal number of mean m and deviation d by the polar method.
Extended RandomNormal(Extended m, Extended d);

// One value drawn for an equation text in one table run.
struct RandomValueRec {
  std::string Key;   // upper-case equation text followed by the table run number
  Extended Value = 0;
};
// The values drawn so far; emptied when the model is compiled or solved anew
// and at the start of every Parametric-table run.
extern std::vector<RandomValueRec> RandomValueList;
void ClearRandomValueList();
// The value remembered for the equation's text in the current table run, or a
// new one drawn (kind 0 uniform in [a, b), kind 1 normal with mean a and
// deviation b) and remembered. Clears the equation's OneUnknown.
Extended RememberedRandomValue(EquationRec& eqn, Integer kind, Extended a, Extended b);

// ---- shared state -------------------------------------------------------------------

// The format STRING$ sets before each use.
extern DecForm StringFunctionFormat;
// Set when UNCERTAINTYOF was evaluated during uncertainty propagation.
extern Boolean UncertaintyOfUsed;
