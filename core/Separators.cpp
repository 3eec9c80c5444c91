#include "core/Separators.h"

namespace {
// The "." column.
const std::string PointOperators = "\xC1)(,+-=*/\xC0^:";
const std::string PointDelimiters = " =+-*/^(){},:;[]\xC0\r\"";
const std::string PointDelimiters2 = " =+-*/^(){},:;\xC0\r\"";
const std::string PointNumberChars = "0123456789.E+-";
}  // namespace

std::string OperatorString = PointOperators;
std::string DelimiterChars = PointDelimiters;
std::string DelimiterChars2 = PointDelimiters2;
std::string NumberChars = PointNumberChars;
std::string DigitChars = "0123456789.";
char ListSeparator = ',';
char StatementSeparator = ';';
char ThousandsSeparator = ',';
std::string UpperCaseAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char DecimalSeparator = '.';
char StartDecimalSeparator = '.';
char DocumentDecimalSeparator = '.';
char ImaginaryUnitChar = 'j';
char PolarMarkChar = '<';

bool SetDecimalSeparator(char mark) {
  const bool accepted = mark == '.' || mark == ',';
  OperatorString = PointOperators;
  DelimiterChars = PointDelimiters;
  DelimiterChars2 = PointDelimiters2;
  NumberChars = PointNumberChars;
  if (mark == '.') {
    DecimalSeparator = '.';
    ListSeparator = ',';
    StatementSeparator = ';';
    ThousandsSeparator = ',';
  } else {
    DecimalSeparator = ',';
    ListSeparator = ';';
    StatementSeparator = ':';
    ThousandsSeparator = '.';
    OperatorString[3] = ';';
    // "," becomes ";" and the former ";" becomes ":" (both switched at once).
    for (char& c : DelimiterChars) {
      if (c == ',') c = ';';
      else if (c == ';') c = ':';
    }
    NumberChars[10] = ',';
  }
  DigitChars = std::string("0123456789") + DecimalSeparator;
  return accepted;
}
