// Separator and operator characters of the equation language under the
// current decimal mark ("." or ","). The position of a character in
// OperatorString is its operator code (1-based).
#pragma once

#include <string>

extern std::string OperatorString;   // 12 characters; 4 is the argument separator
extern std::string DelimiterChars;   // characters that end a name
extern std::string DelimiterChars2;  // the same without square brackets
extern std::string NumberChars;      // characters that may form a number
extern std::string DigitChars;       // the ten digits and the decimal mark
extern char ListSeparator;           // argument separator
extern char StatementSeparator;      // separator of statements
extern char ThousandsSeparator;
extern std::string UpperCaseAlphabet;

extern char DecimalSeparator;          // the current decimal mark
extern char StartDecimalSeparator;     // the platform's decimal mark at start
extern char DocumentDecimalSeparator;  // decimal mark of the model text being read

// The imaginary unit of complex notation ("j", or "i" by the settings) and
// the angle mark of polar complex constants.
extern char ImaginaryUnitChar;
extern char PolarMarkChar;

// Marks inserted by the equation text checker.
constexpr char EndOfExpressionMark = '\xC1';
constexpr char UnaryMinusMark = '\xC0';

// The sets above as one class byte per character, kept with them: a set
// member test without a search of the set.
constexpr unsigned char CharIsDelimiter = 1;   // in DelimiterChars
constexpr unsigned char CharIsDelimiter2 = 2;  // in DelimiterChars2
constexpr unsigned char CharIsNumber = 4;      // in NumberChars
constexpr unsigned char CharIsOperator = 8;    // in OperatorString
extern unsigned char SeparatorCharClass[256];
// Operator code of each character (its 1-based position in OperatorString), 0 for none.
extern unsigned char OperatorCharCode[256];
inline bool InDelimiterSet(char c) { return SeparatorCharClass[static_cast<unsigned char>(c)] & CharIsDelimiter; }
inline bool InNumberSet(char c) { return SeparatorCharClass[static_cast<unsigned char>(c)] & CharIsNumber; }
inline int OperatorCodeOfChar(char c) { return OperatorCharCode[static_cast<unsigned char>(c)]; }

// Sets the decimal mark and every separator global to its column. Any mark
// other than "." is taken as ","; the result is false when the mark given was
// neither (the caller reports that).
bool SetDecimalSeparator(char mark);
