/*
 * Checks the numbered message table from two sides: by index, to see that the ids keep their order
 * and ranges, and by number, to see which text each id gives. Texts are compared whole for a
 * sample of messages and by a telling fragment for the named constants, so a changed text or a
 * shifted number shows up here. The lookup by number returns a pointer, and null (no such message)
 * is kept apart from an empty text throughout. Most checks share no state; the end of the
 * named-number test sets the global ErrorText and clears it again.
 */
#include "core/MessageTable.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ErrorState.h"
#include "core/Messages.h"

namespace {

// Walks the table by index and feeds each id back into the lookup by number, so the two ways in
// must agree. A message added out of order, or with a number outside the three ranges, fails here.
TEST(MessageTableTest, IdsStrictlyIncreaseAndStayInTheTableRanges) {
  const int n = MessageTableCount();
  // An empty table would let the loop below run zero times and check nothing, so the test stops
  // here instead.
  ASSERT_GT(n, 0);
  // Starting from 0 forces the first id to be positive. That keeps 0 free as the answer for an
  // index outside the table, checked after the loop.
  int previous = 0;
  for (int i = 0; i < n; ++i) {
    const int id = MessageTableIdAt(i);
    EXPECT_GT(id, previous) << "at index " << i;  // also rules out an id with two texts
    // The ranges include both ends: 912 passes and 913 fails, 1051 passes and 1052 fails. Numbers
    // may be missing inside a range, since the ids need only increase, not follow one another; 822
    // and 900 are such gaps.
    const bool inRange = (id >= 1 && id <= 912) || (id >= 1001 && id <= 1051) ||
                         (id >= 1101 && id <= 1132);
    EXPECT_TRUE(inRange) << id;
    // Only the pointer matters here. A message may have an empty text, as 785 does, and still
    // count as present.
    EXPECT_NE(MessageTableText(id), nullptr) << id;
    // Takes the id even when it has just failed, so one misplaced id doesn't fail all that follow.
    // With ids 5, 3, 4 only the 3 is reported: it is compared with 5, and the 4 then with 3.
    previous = id;
  }
  // Valid indexes run from 0 to n - 1; these two calls ask one step beyond each end and must get
  // 0, not a neighbouring id.
  EXPECT_EQ(MessageTableIdAt(-1), 0);
  EXPECT_EQ(MessageTableIdAt(n), 0);
}

// Compares a sample of messages character for character with copies written out below. A
// deliberate change to one of these texts has to be made in the table and in this list together.
// The placeholders are compared unfilled, and no formatting takes place here, so "%%1" stands for
// three characters, both percent signs included.
TEST(MessageTableTest, TextsAreStoredExactly) {
  struct Case {
    int id;
    // Long texts are written as several literals, which the language joins with nothing between
    // them. The blank at the end of a piece is therefore part of the text: without it "than or "
    // and "equal" would run together.
    const char* text;
  };
  // Double spaces, leading and trailing blanks, typos and placeholders are
  // part of the texts.
  const Case cases[] = {
      {1, "This equation has unmatched parentheses."},
      {6, "Evaluation of this equation resulted in a logarithm of a number less than or "
          "equal to zero.  Try setting variable limits with the Variable Information "
          "command. "},
      {9, "There is a syntax error in this equation.  This error can occur if: 1) there is "
          "a space in a variable name; 2) the equation is missing an operator such as a *;  "
          "or 3) if a function referred to in the equation is undefined."},
      {17, "Unmatched comment delimeters. "},
      {47, " Show Debug information?"},
      {57, "The problem failed to converge after %%3 iterations while solving equations in "
           "Block %%1. %%2 The %%4 Window may provide useful information.  Show %%4 Window?"},
      {58, "Calculations cancelled by user."},
      {75, "There is not enough memory to complete this process.  Sorry..."},
      {100, "100"},
      {127, "The Enthalpy function for AIRH2O psychrometric calculations requires pressure "
            "(P), temperature (T) or specific volume (v), and relative humidity (R) (or "
            "humidty ratio (w) or wetbulb(B) or dewpoint(D)) as arguments."},
      {164, "The format of the Lookup command is: Lookup('Table or File Name', Row, Col).  If "
            "the first parameter is not provided, the first Lookup Table will be used."},
      {204, "P (%%1) is the saturation pressure corresponding to the given temperature (%%2).  "
            "Properties cannot be determined from this information."},
      {266, "An implementation limit of of three dimensional arrays is imposed for variables "
            "in $Common, $Export and other directives."},
      {370, "An illegal character was encountered in position %%1 of the string %%2 while "
            "reading %%3."},
      {389, "Unexpected I/O error: number %%1"},
      {420, "Distributable file name must have a .EXE extension."},
      {478, ".  Continue plotting all remaining data?"},
      {501, "Save "},
      {517, "&Copy"},
      {583, "Variable %%1 does not exist.  Do you want to allocate variable %%1 to be the %%2 "
            "for this scale?  (If so, be sure to set %%1 to a value in the Equations window.)"},
      {664, "the page range.  Use a comma, or space to separate page numbers and a hyphen to "
            "specify a range, e.g. 1,3,6-9"},
      {702, "A $ENDDOLAST directive was encounted without a matching $DoLast Directive."},
      {772, "MaxCalls exceeded in %%1."},
      {785, ""},
      {810, "A polyline or polygon object has a maximum of 500 points."},
      {912, "An optimum within the specified tolerance was not found within the specified "
            "number of function evaluations."},
      {1132, "done"},
  };
  for (const Case& c : cases) {
    const char* stored = MessageTableText(c.id);
    // Building a std::string from a null pointer is undefined, so a missing message must end the
    // test before the comparison.
    ASSERT_NE(stored, nullptr) << c.id;
    // Both sides become std::string so that the characters are compared; two const char pointers
    // would be compared by address. For 785 this demands a stored text of length zero, which the
    // check above has told apart from no text.
    EXPECT_EQ(std::string(stored), std::string(c.text)) << c.id;
  }
}

// Pins the encoding of the stored texts: one byte for each character, also outside ASCII. Saving
// the table's source in another encoding would change these bytes while the text still looked the
// same in an editor.
TEST(MessageTableTest, NonAsciiCharactersAreCodePage1252Bytes) {
  const char* text = MessageTableText(122);
  ASSERT_NE(text, nullptr);
  const std::string s(text);
  // The degree sign is the single byte 0xB0, and the byte after it is the "C"
  // that follows it in the text.
  const std::size_t p = s.find('\xB0');
  // Must stop the test when the byte is absent: npos - 3 is still a huge position, and substr
  // would throw on it.
  ASSERT_NE(p, std::string::npos);
  // Six bytes from three before the sign: "100", the sign, "C" and the period. In UTF-8 the sign
  // would be 0xC2 0xB0; find would still hit the 0xB0, but the slice would begin "00" and 0xC2,
  // and so fail. The literal is split after \xB0 because C is a hex digit too and would be read as
  // part of the escape.
  EXPECT_EQ(s.substr(p - 3, 6), "100\xB0" "C.");
  EXPECT_EQ(s, "The psychrometric routines in ZOV are accurate for temperatures up to 100\xB0"
               "C.  The specified state has exceeded this limit.");
}

// Each named message number points at the message its name stands for: a
// fragment of the text, chosen to occur in no other message where one exists,
// catches a mistyped number in the header.
TEST(MessageTableTest, NamedNumbersPointAtTheirTexts) {
  struct Named {
    Integer id;
    // May come from anywhere in the text, not just its start. Message 9 also contains "There is a
    // syntax error in this equation.", the fragment used for SyntaxError, so SyntaxError9 is
    // identified by its second sentence.
    const char* fragment;
  };
  // The list is kept by hand: a constant without a row here is not checked by this test, so a new
  // named number needs its own row.
  const Named named[] = {
      {UnmatchedParenthesesError, "This equation has unmatched parentheses."},
      {InterpretationError, "Error encountered in interpreting %%1."},
      {SyntaxError, "There is a syntax error in this equation."},
      {DivisionByZeroError, "Evaluation of this equation resulted in division"},
      {NegativeBaseError, "This equation attempts to raise"},
      {LogOfNonPositiveError, "Evaluation of this equation resulted in a"},
      {SyntaxError9, "This error can occur if: 1)"},
      {NoEqualSignError, "This equation does not have"},
      {TwoEqualSignsError, "This equation has more"},
      {BadSubscriptError, "Subscripts must be"},
      {NameTooLongError, "The maximum length"},
      {InconsistencyError, "An inconsistency has been encountered in Block"},
      {NoVariableError, "This equation does not contain"},
      {AllKnownError, "This equation resets"},
      {NotConvergedSinglyError, "Convergence not obtained"},
      {IntegralSyntaxError, "A syntax error in the"},
      {IntegralVariableError, "integral function must be a variable name."},
      {TooManyEquationsError, "The maximum possible"},
      {NestedDefinitionError, "Functions, Procedures, Subprograms"},
      {HeaderSyntaxError, "A syntax error was encountered in this"},
      {MisplacedEndError, "The END statement"},
      {UndefinedLocalError, "The right-hand side"},
      {RecursionError, "Recursion is not"},
      {TableIntegralOutsideRunError, "The table-based integral"},
      {SetByModelError, "%%1 is previously"},
      {ConstrainedRunsMessage, "One or more equations in"},
      {DebugOfferMessage, "Show Debug information?"},
      {TimeLimitError, "The maximum time"},
      {DivergedError, "The solution to this"},
      {GuessOutsideBoundsWarning, "The guess value was changed"},
      {IllConditionedError, "The equations in"},
      {ConstrainedEquationError, "One or more equations are"},
      {PossibleCausesMessage, "Possible causes are improper problem formulation"},
      {NotConvergedError, "The problem failed"},
      {CancelledError, "Calculations cancelled"},
      {TooManyVariablesError, "ZOV provides memory"},
      {NoParametricValuesError, "%%1: The second argument"},
      {OutOfMemoryError, "There is not enough memory to complete this process."},
      {BadRowError, "The row referred"},
      {BadColumnError, "The column indicator"},
      {EmptyCellError, "The cell referenced"},
      {MissingColonError, "The colon separating"},
      {BooleanOperatorError, "Unrecognized boolean"},
      {MissingQuoteError, "Missing single quote"},
      {LookupExpressionError, "Algebraic expressions"},
      {ColonMissingError, "A colon separating"},
      {CountError, "The number of arguments in the Call"},
      {ArrayTooLongError, "%%1 in %%2 can have"},
      {SecondInnerLoopError, "The current implementation does not allow more"},
      {SyntaxFormError, "Syntax error: The"},
      {IndexInUseError, "Variable %%1 is currently"},
      {CrossedBoundsError, "The lower bound for"},
      {LimitError, "previously-defined in the Equations window"},
      {RecompiledRunsError, "It is not possible"},
      {StackError, "Stack error."},
      {SubprogramLimitError, "%%2 cannot be passed as a parameter."},
      {NestedSumProductError, "The %%1 function cannot"},
      {MathInArrayFormError, "Mathematical operations"},
      {NotIndexFormError, "Syntax error detected:"},
      {TableLimitMessage, "%%1 %%2 cannot be"},
      {LimitOrderError, "The lower limit in"},
      {ParameterOutOfRangeMessage, "Calculations have"},
      {BoundsNotSetMessage, "The lower and upper bounds of each"},
      {ModuleInRoutineError, "A Function or Procedure"},
      {AfterMainEquationsError, "Modules and Subprograms"},
      {CountMismatchError, "reserved for block"},
      {AfterEquationsError, "$COMMON statements"},
      {ReservedNameError, "%%1 can not have"},
      {TableIntegralInModuleError, "Integrals which use"},
      {IntegralInFunctionError, "An Integral can not"},
      {NotForComplexError, "%%1 not implemented"},
      {ComplexModeOnlyError, "Real, imag, magnitude,"},
      {ArrayDimensionLimitError, "An implementation"},
      {StackOverflowError, "This operation exceeds the upper"},
      {ConvertFormatError, "The Convert function expects"},
      {NoTableError, "A %%1 table must"},
      {IntegrationVariableError, "%%1 is used as an"},
      {PreviouslySetError, "The value of variable %%1 has"},
      {IntegralArgumentsError, "Wrong number of arguments"},
      {ArgumentCountError, "The %%1 function should"},
      {ComplexModuleError, "The current implementation does not allow Functions"},
      {TooManyIntegrationVariables, "This equation attempts to exceed"},
      {TooManyGroupsError, "Current implementation restricts"},
      {InvalidOperationError, "This statement generated"},
      {DivisionByZeroFault, "This statement produced a division"},
      {OverflowFault, "This statement produced a numerical"},
      {NotDefinedError, "%%1 has not been"},
      {InconsistentSetError, "Check the equations and guess values in block %%1."},
      {ConvertFailedError, "Unexpected error while evaluating"},
      {OutputNotSetError, "The value of %%1 was not set in"},
      {NestedCallError, "Unable to calculate"},
      {NestingError, "Integrals are improperly"},
      {MovedLimitsError, "All integrals with"},
      {CommonNotDefinedError, "Variable %%1 appearing"},
      {RunsFailedMessage, "%%2 occurred in runs"},
      {CommonAssignedError, "Variable %%1 is in $COMMON"},
      {LibraryCommonError, "$COMMON is not supported"},
      {ImproperUnitsLineError, "Improper format in"},
      {NotANumberError, "%%1 can not be converted"},
      {UnknownUnitError, "you can add this unit definition to the Units file."},
      {UnknownStarUnitError, "Use a hyphen (not *) to separate dimensions."},
      {TwoDivisionsError, "Only one division"},
      {UnknownSpecificationError, "%%1 is not a recognized unit specification."},
      {NestedParenthesesError, "Nested parentheses"},
      {ImproperParenthesesError, "Improper use of parentheses"},
      {InconsistentUnitsError, "Inconsistent units."},
      {LookupNotFoundError, "A Lookup table or"},
      {OverlappingGroupsError, "Current implementation requires"},
      {FileNotFoundMessage, "File %%1 was not found."},
      {IllegalCharacterError, "Illegal character"},
      {LookupArgumentUndefinedError, "missing multiplication sign (*)."},
      {RoutineNotFoundError, "This equation references"},
      {LogicalOperatorError, "AND and OR may only"},
      {ResultNotSetError, "The value of %%1 was not set to"},
      {DegreesTooFewMessage, "Optimization is not possible."},
      {DegreesTooManyMessage, "The maximum degrees of freedom is %%2."},
      {TooManyVariablesInFile, "This program uses"},
      {EditorCapacityError, "This operation exceeds the %%1"},
      {EnterNameMessage, "Please enter the array"},
      {ValidNameMessage, "Please enter a valid"},
      {MissingDataMessage, "Missing data in row"},
      {NoUnitProblemsMessage, "No unit problems were detected."},
      {ArgumentUnitsMessage, "The %%4 argument"},
      {ExpectedUnitsMessage, "%%1 expects a %%2"},
      {ExponentUnitsMessage, "The exponent has"},
      {ModuleVariableMessage, "This equation involves"},
      {InconsistentDimensionsMessage, "The dimensions of"},
      {FactorMessage, "The units of %%1"},
      {IntegrationMessage, "Red font identifies"},
      {BoldVariablesMessage, "Variables shown in"},
      {ArgumentFactorMessage, "The argument of the"},
      {BoldBlockMessage, "A bold block number"},
      {RunTimeSubscriptError, "The value of the subscript"},
      {UndeterminedLimitError, "The limits provided"},
      {ConvertTempFormatError, "The ConvertTemp function"},
      {ConvertWarning, "Warning: The Convert"},
      {LastIterationValuesMessage, "Last Iteration Values"},
      {BandCrossesBound, "The uncertainty band"},
      {NotAboveZero, "The uncertainty must"},
      {InvalidInputMessage, "%%1 is not a valid input"},
      {FixedBoundsError, "The lower and upper bounds of %%1"},
      {UnknownVariable, "Unrecognized variable:"},
      {BoundConstrainedWarning, "The value of %%1 (%%2)"},
      {UncertaintyVariableUnset, "%%1 must be set to a value if"},
      {NotInTable, "%%1 must appear in"},
      {UncertaintyValueMissing, "A value for %%1 must"},
      {IntegrationVariableFixedError, "Variable %%1 is in use"},
      {DirectiveSyntaxError, "Syntax error in the %%1 directive."},
      {CommonNoteMessage, "Note that variables"},
      {TooManyArgumentsError, "This operation exceeds the limit"},
      {UncertaintyReadError, "Error encountered in reading"},
      {ScalesMessage, "This equation has variables"},
      {TemperatureRatioMessage, "This equation has a"},
      {NoSuchTableError, "%%2 table %%1 does"},
      {PageRangeHint, "the page range."},
      {NoUnitsFileMessage, "A UNITS.TXT file"},
      {UnsetLocalLimitError, "The limit in the Sum/Product"},
      {DirectiveFormatError, "Unrecognized format for the %%1 directive."},
      {SmallChangeWarning, "The change in the"},
      {NoEffectWarning, "Changing the values"},
      {UnrecognizedIfDirectiveError, "Unrecognized $IF directive"},
      {NoFreeVariablesMessage, "There are no free"},
      {TooManyVariables, "Uncertainty analysis"},
      {UncertaintyUnspecified, "The uncertainty for"},
      {MoreInformationQuestion, "Would you like more"},
      {MaxCallsWarning, "MaxCalls exceeded"},
      {ColumnNumberError, "A column number must"},
      {UndefinedVariableError, "Variable %%1 is not defined"},
      {ManyMeasuredVariablesWarning, "ZOV files that have"},
  };
  for (const Named& n : named) {
    const char* stored = MessageTableText(n.id);
    // Ends the whole test at the first named number that has no text, before std::string is built
    // from null; the rows after it and the ErrorText checks then don't run.
    ASSERT_NE(stored, nullptr) << n.id;
    // The search is case-sensitive and accepts the fragment at any position. A failure doesn't
    // stop the loop, so one run lists every constant whose text doesn't match, with its number and
    // fragment.
    EXPECT_NE(std::string(stored).find(n.fragment), std::string::npos) << n.id << ": " << n.fragment;
  }
  // These two show ErrorText in place of a stored text.
  ClearErrorState();
  // Set after the clear, not before, so that the text both calls must return is the one given here
  // and not something left by the reset.
  ErrorText = "explained";
  // Asked through GetMessageText, which returns the text to show; the checks above read the stored
  // texts directly with MessageTableText.
  EXPECT_EQ(GetMessageText(ExplainedError), "explained");
  EXPECT_EQ(GetMessageText(DeferredLimitCode), "explained");
  // ErrorText outlives this test, so it is reset for the tests that run after it in the same
  // process. The two checks above use EXPECT, which carries on after a failure; an ASSERT there
  // could leave the test before this line.
  ClearErrorState();
}

// A number without a message must give null, not an empty text or the text of a nearby id.
TEST(MessageTableTest, IdsWithoutTextGiveNull) {
  // The numbers sit where a lookup is likeliest to slip: 0, 913, 1000, 1052, 1100 and 1133 are
  // each one step outside a range, 822 and 900 are gaps inside the first range, and -1 and 999999
  // lie well away from the ids in use.
  for (int id : {0, -1, 900, 822, 913, 1000, 1052, 1100, 1133, 999999}) {
    EXPECT_EQ(MessageTableText(id), nullptr) << id;
  }
  // NEWCONTOURPLOT's missing columns say what is missing instead of nothing.
  ASSERT_NE(MessageTableText(695), nullptr);
  // Compares the characters, where EXPECT_EQ on two char pointers would compare addresses.
  EXPECT_STREQ(MessageTableText(695), "NEWCONTOURPLOT needs an X and a Y column (and Z for 3-column data).");
}

}  // namespace
