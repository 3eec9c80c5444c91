// The program's numbered message table: message texts (ids 1..912), argument
// templates (1001..1051) and property descriptor rows (1101..1132). Texts are
// code page 1252 bytes, used exactly as stored; "%%1".."%%4" stand for the
// argument texts of the error state.
#pragma once

#include "core/Types.h"

// The stored text of the id, or nullptr when the table holds none.
const char* MessageTableText(int id);

// Enumeration in increasing id order: index 0 .. MessageTableCount() - 1.
int MessageTableCount();
// The id at that index; 0 outside the range.
int MessageTableIdAt(int index);

// The message numbers the code names: one name per number, sorted by number.
// The comment gives the gist of the text ("%n" is argument n).
constexpr Integer UnmatchedParenthesesError = 1;  // unmatched parentheses
constexpr Integer InterpretationError = 2;  // error in interpreting %1: illegal character or missing operator
constexpr Integer SyntaxError = 3;  // syntax error in this equation
constexpr Integer DivisionByZeroError = 4;  // division by zero
constexpr Integer NegativeBaseError = 5;  // negative number raised to a non-integer power
constexpr Integer LogOfNonPositiveError = 6;  // logarithm of a number <= 0
constexpr Integer SyntaxError9 = 9;  // syntax error, with its usual causes
constexpr Integer NoEqualSignError = 12;  // no equal sign
constexpr Integer TwoEqualSignsError = 13;  // more than one equal sign
constexpr Integer BadSubscriptError = 14;  // subscripts must be constants in square brackets
constexpr Integer NameTooLongError = 18;  // variable name longer than 30 characters
constexpr Integer InconsistencyError = 19;  // inconsistency in block %1; offers the %2 window
constexpr Integer NoVariableError = 21;  // equation contains no variable
constexpr Integer AllKnownError = 22;  // equation resets a previously defined variable
constexpr Integer NotConvergedSinglyError = 23;  // one equation alone did not converge (%1)
constexpr Integer IntegralSyntaxError = 24;  // syntax error in the %1 function
constexpr Integer IntegralVariableError = 25;  // second argument of Integral must be a variable
constexpr Integer TooManyEquationsError = 26;  // maximum number of equations reached
constexpr Integer NestedDefinitionError = 31;  // routine definitions cannot be nested
constexpr Integer HeaderSyntaxError = 32;  // syntax error in a Function/Procedure/Module/Subprogram statement
constexpr Integer MisplacedEndError = 35;  // misplaced END statement
constexpr Integer UndefinedLocalError = 37;  // routine equation refers to undefined %1
constexpr Integer RecursionError = 38;  // recursion not supported
constexpr Integer TableIntegralOutsideRunError = 43;  // table integral only with Solve Table or Min/Max Table
constexpr Integer SetByModelError = 44;  // %1 already set in the Equations or Diagram window
constexpr Integer ConstrainedRunsMessage = 46;  // equations constrained in runs %1 of %2
constexpr Integer DebugOfferMessage = 47;  // " Show Debug information?" (appended to another text)
constexpr Integer TimeLimitError = 50;  // Stop Criteria time limit exceeded
constexpr Integer DivergedError = 51;  // solution diverged
constexpr Integer GuessOutsideBoundsWarning = 52;  // guess value of %1 outside its limits; moved to the limit
constexpr Integer IllConditionedError = 53;  // block %1 ill-conditioned (condition number %2)
constexpr Integer ConstrainedEquationError = 54;  // equations constrained, not solved to tolerance
constexpr Integer PossibleCausesMessage = 56;  // "Possible causes are..." (argument of 57)
constexpr Integer NotConvergedError = 57;  // block %1 did not converge; offers the %4 window
constexpr Integer CancelledError = 58;  // calculations cancelled by user
constexpr Integer LookupCellError = 67;  // no number in row %1, column %2 of the %3 table
constexpr Integer TooManyVariablesError = 70;  // more than %1 variables
constexpr Integer NoParametricValuesError = 71;  // %1: integral variable needs values in the Parametric table
constexpr Integer OutOfMemoryError = 75;  // not enough memory
constexpr Integer BadRowError = 77;  // Parametric table row %1 does not exist
constexpr Integer BadColumnError = 78;  // bad column argument of %1 (number or name in the %2)
constexpr Integer EmptyCellError = 79;  // TableValue cell has no value
constexpr Integer MissingColonError = 83;  // Procedure header lacks the inputs:outputs colon
constexpr Integer BooleanOperatorError = 89;  // unrecognised boolean operator in IF
constexpr Integer ExplainedError = 100;  // the text is ErrorText
constexpr Integer LookupFileReadError = 153;  // error reading a Lookup file or table
constexpr Integer MissingQuoteError = 162;  // missing single quote or syntax error
constexpr Integer LookupExpressionError = 167;  // expression as Lookup argument while setting its value
constexpr Integer ColonMissingError = 183;  // Call statement lacks the colon of the %1 header
constexpr Integer CountError = 184;  // Call argument count does not match the %1 declaration
constexpr Integer ArrayTooLongError = 186;  // array %1 in %2 longer than its %3 elements
constexpr Integer SecondInnerLoopError = 219;  // only one inner Duplicate per outer Duplicate
constexpr Integer SyntaxFormError = 221;  // Duplicate statement form
constexpr Integer IndexInUseError = 224;  // %1 already in use as a Duplicate index
constexpr Integer CrossedBoundsError = 225;  // lower bound of %1 not below its upper bound
constexpr Integer LimitError = 227;  // Duplicate/Sum/Product limit not a known value
constexpr Integer RecompiledRunsError = 228;  // Parametric-table integrals with runs that recompile
constexpr Integer StackError = 229;  // stack error (internal)
constexpr Integer SubprogramLimitError = 230;  // Duplicate/Sum/Product limit not known in %3
constexpr Integer NestedSumProductError = 231;  // %1 nested within SUM or PRODUCT
constexpr Integer MathInArrayFormError = 232;  // no mathematics within the %1 function
constexpr Integer NotIndexFormError = 233;  // %1 not of the form %1(X[i], i=1,5)
constexpr Integer TableLimitMessage = 234;  // %1 %2 not known yet; set %2 in the Parametric table
constexpr Integer LimitOrderError = 235;  // SUM/PRODUCT lower limit above the upper limit
constexpr Integer ParameterOutOfRangeMessage = 236;  // calculation halted: parameter %1 out of range in %2
constexpr Integer BoundsNotSetMessage = 240;  // bounds of each independent variable must be set; set them?
constexpr Integer ModuleInRoutineError = 249;  // Function or Procedure cannot call a Module
constexpr Integer AfterMainEquationsError = 250;  // Modules and Subprograms must precede the main equations
constexpr Integer CountMismatchError = 251;  // block equation and variable counts differ
constexpr Integer AfterEquationsError = 252;  // $COMMON must precede the other equations in %1
constexpr Integer ReservedNameError = 253;  // %1 cannot have a variable named %2
constexpr Integer TableIntegralInModuleError = 254;  // Parametric-table integral within a Module/Subprogram
constexpr Integer IntegralInFunctionError = 255;  // Integral within a Function or Procedure
constexpr Integer NotForComplexError = 261;  // %1 not implemented for complex numbers
constexpr Integer ComplexModeOnlyError = 262;  // Real/Imag/Magnitude/Angle only in complex mode
constexpr Integer ArrayDimensionLimitError = 266;  // arrays in directives limited to three dimensions
constexpr Integer StackOverflowError = 267;  // stack variable limit exceeded
constexpr Integer ConvertFormatError = 303;  // Convert expects two string arguments
constexpr Integer NoTableError = 304;  // a %1 table must exist
constexpr Integer IntegrationVariableError = 309;  // %1 is an integration variable: cannot be set
constexpr Integer PreviouslySetError = 310;  // value of %1 already set
constexpr Integer IntegralArgumentsError = 311;  // wrong number of integral arguments
constexpr Integer ArgumentCountError = 312;  // the %1 function takes %2 arguments
constexpr Integer ComplexModuleError = 313;  // no Functions or Modules in complex mode
constexpr Integer TooManyIntegrationVariables = 315;  // more than %1 integration variables in this equation
constexpr Integer TooManyGroupsError = 316;  // at most %1 integration variables
constexpr Integer InvalidOperationError = 317;  // invalid floating-point operation
constexpr Integer DivisionByZeroFault = 318;  // floating-point division by zero
constexpr Integer OverflowFault = 319;  // floating-point overflow
constexpr Integer NotDefinedError = 321;  // %1 has not been defined
constexpr Integer InconsistentSetError = 322;  // inconsistent equation set in block %1
constexpr Integer ConvertFailedError = 326;  // unexpected error while evaluating %1
constexpr Integer OutputNotSetError = 327;  // output %1 not set in Procedure %2
constexpr Integer NestedCallError = 328;  // nested property functions
constexpr Integer NestingError = 331;  // integrals improperly nested
constexpr Integer MovedLimitsError = 332;  // integrals of one variable need identical fixed limits
constexpr Integer CommonNotDefinedError = 333;  // $COMMON variable %1 not defined in the main program
constexpr Integer RunsFailedMessage = 335;  // %2 occurred in runs %1 of %3
constexpr Integer CommonAssignedError = 340;  // $COMMON variable %1 cannot be assigned in a routine
constexpr Integer LibraryCommonError = 342;  // $COMMON not supported in library routines
constexpr Integer ImproperUnitsLineError = 344;  // improper line in the units file
constexpr Integer NotANumberError = 345;  // %1 cannot be converted into a number
constexpr Integer UnknownUnitError = 346;  // %1 is not a recognised unit
constexpr Integer UnknownStarUnitError = 347;  // %1 is not a recognised unit; use a hyphen, not *
constexpr Integer TwoDivisionsError = 348;  // one division symbol per unit term
constexpr Integer UnknownSpecificationError = 349;  // %1 is not a recognised unit specification
constexpr Integer NestedParenthesesError = 350;  // nested parentheses in a unit specification
constexpr Integer ImproperParenthesesError = 351;  // improper parentheses in a unit specification
constexpr Integer InconsistentUnitsError = 352;  // inconsistent units of %1 and %3
constexpr Integer LookupNotFoundError = 354;  // Lookup table or file %1 not found
constexpr Integer LookupFileIOError = 355;  // I/O error %1 reading file %2
constexpr Integer OverlappingGroupsError = 369;  // integration variable repeated in a multi-variable integral
constexpr Integer FileNotFoundMessage = 374;  // file %1 not found
constexpr Integer IllegalCharacterError = 376;  // illegal character %1 while evaluating %2
constexpr Integer LookupArgumentUndefinedError = 378;  // %1 not defined (perhaps a missing *)
constexpr Integer RoutineNotFoundError = 379;  // function or procedure %1 not found
constexpr Integer LogicalOperatorError = 380;  // AND and OR only in logical comparisons
constexpr Integer ResultNotSetError = 381;  // %1 was not set to a value
constexpr Integer SingularityError = 384;  // singularity encountered
constexpr Integer DegreesTooFewMessage = 385;  // %1 degrees of freedom: no optimisation
constexpr Integer DegreesTooManyMessage = 386;  // %1 degrees of freedom, at most %2
constexpr Integer TooManyVariablesInFile = 397;  // the file has more variables than allowed
constexpr Integer EditorCapacityError = 399;  // editor character limit of %1 exceeded
constexpr Integer EnterNameMessage = 422;  // enter the array name
constexpr Integer ValidNameMessage = 423;  // enter a valid array name
constexpr Integer NoDataMessage = 425;  // "No data."
constexpr Integer MissingDataMessage = 429;  // missing data in row %1
constexpr Integer NotEnoughContourDataMessage = 433;  // not enough data for the contour plot
constexpr Integer IncludeLegendMessage = 434;  // "Include legend"
constexpr Integer LabelContoursMessage = 435;  // "Label contours"
constexpr Integer ModifyPlotCaptionMessage = 448;  // "Modify Plot %1": caption of the modify-plot dialogs
constexpr Integer SaturatedLiquidLineMessage = 449;  // saturated liquid line
constexpr Integer SaturatedVaporLineMessage = 450;  // saturated vapor line
constexpr Integer SaturationLineMessage = 451;  // saturation line
constexpr Integer SingularPlotFitMessage = 453;  // singular fit while preparing the plot: higher resolution or RBF
constexpr Integer NoUnitProblemsMessage = 461;  // no unit problems detected
constexpr Integer ArgumentUnitsMessage = 464;  // argument %4 of %1 should be [%2] but is [%3]
constexpr Integer ExpectedUnitsMessage = 465;  // %1 expects a %2 input in [%3] but got [%4]
constexpr Integer ExponentUnitsMessage = 466;  // exponent has units %1
constexpr Integer ModuleVariableMessage = 467;  // equation involves a Module variable
constexpr Integer InconsistentDimensionsMessage = 468;  // dimensions of %1 and %2 inconsistent
constexpr Integer FactorMessage = 469;  // units of %1 and %2 differ by a factor %3
constexpr Integer IntegrationMessage = 470;  // red: integration variables
constexpr Integer BoldVariablesMessage = 471;  // bold: variables determined by each block
constexpr Integer ArgumentFactorMessage = 474;  // argument of %1 (%2) off by a factor %3
constexpr Integer BoldBlockMessage = 475;  // bold block number: not solved to tolerance
constexpr Integer ContinuePlottingMessage = 478;  // ".  Continue plotting all remaining data?"
constexpr Integer RunTimeSubscriptError = 481;  // subscript value not set
constexpr Integer PlotDataNotFoundMessage = 482;  // data to update the plot not found
constexpr Integer UndeterminedLimitError = 484;  // integral limits undetermined or varying
constexpr Integer ConvertTempFormatError = 497;  // ConvertTemp expects 3 arguments
constexpr Integer SelectTextForAccentMsg = 498;  // select the text an accent goes over
constexpr Integer ConvertWarning = 499;  // Convert converts temperature differences
constexpr Integer LastIterationValuesMessage = 514;  // "Last Iteration Values"
constexpr Integer BandCrossesBound = 579;  // uncertainty band crosses the bounds of %1
constexpr Integer NotAboveZero = 580;  // uncertainty must be greater than zero
constexpr Integer InvalidInputMessage = 584;  // %1 is not a valid Calculator input
constexpr Integer FixedBoundsError = 585;  // bounds of %1 equal or undefined
constexpr Integer UnknownVariable = 594;  // unrecognised variable %1
constexpr Integer BoundConstrainedWarning = 596;  // %1 (%2) constrained by a bound
constexpr Integer UncertaintyVariableUnset = 597;  // %1 must have a value to serve as an uncertainty
constexpr Integer NotInTable = 598;  // %1 must be in the Parametric table to serve as the uncertainty of %2
constexpr Integer UncertaintyValueMissing = 599;  // value of %1 needed for the uncertainty calculation
constexpr Integer DirectiveSyntaxError = 607;  // syntax error in the %1 directive
constexpr Integer IntegralValueTableError = 608;  // IntegralValue needs the main program's Integral table
constexpr Integer IntegralValueColumnError = 609;  // variable %1 is not in the Integral table
constexpr Integer IntegralValueBeyondWarning = 610;  // %1 not determined for %2 = %3
constexpr Integer IntegrationVariableFixedError = 612;  // integration variable %1 cannot be assigned
constexpr Integer CommonNoteMessage = 613;  // "$COMMON variables cannot be optimised" (appended)
constexpr Integer TooManyArgumentsError = 622;  // more than %1 Module/Subprogram inputs and outputs
constexpr Integer UncertaintyReadError = 636;  // error reading the uncertainty analysis
constexpr Integer ScalesMessage = 639;  // both %1 and %2 temperature scales in one equation
constexpr Integer TemperatureRatioMessage = 640;  // temperature ratio in the %1 scale
constexpr Integer NoSuchTableError = 646;  // %2 table %1 does not exist
constexpr Integer PageRangeHint = 664;  // page range hint (argument of 376)
constexpr Integer NoUnitsFileMessage = 666;  // units file not found
constexpr Integer UnsetLocalLimitError = 667;  // Sum/Product limit in a routine must be a set constant
constexpr Integer DirectiveFormatError = 673;  // unrecognized format for the %1 directive
constexpr Integer SmallChangeWarning = 679;  // change of %1 small against the Stop Criteria (%2)
constexpr Integer NoEffectWarning = 680;  // block %1 variables do not affect the residual
constexpr Integer UnrecognizedIfDirectiveError = 681;  // unrecognized $IF directive: %1
constexpr Integer NoFreeVariablesMessage = 694;  // no free variables to optimise
constexpr Integer TooManyVariables = 711;  // at most %1 %2 uncertainty variables
constexpr Integer UncertaintyUnspecified = 712;  // measured variables need uncertainties; set now?
constexpr Integer FewerUncertaintyValuesQuestion = 713;  // fewer uncertainty values than data points; continue?
constexpr Integer MoreInformationQuestion = 733;  // "Would you like more information?"
constexpr Integer MaxCallsWarning = 772;  // MaxCalls exceeded in %1
constexpr Integer ZoomDuplicateQuestion = 781;  // create a zoomed view in a duplicate plot window?
constexpr Integer ZoomDuplicateCaption = 782;   // its caption
constexpr Integer DoNotAskAgainCaption = 783;   // its check box
constexpr Integer ColumnNumberError = 802;  // # must be followed by a column number 1..%1
constexpr Integer UndefinedVariableError = 804;  // variable %1 not defined
constexpr Integer PolyLinePointLimitWarning = 810;  // a polyline or polygon has at most 500 points
constexpr Integer ManyMeasuredVariablesWarning = 812;  // over 30 measured variables: old versions cannot read
constexpr Integer DeferredLimitCode = 900;  // the text is ErrorText, shown as a note
