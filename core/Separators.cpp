/*
 * Holds the equation language's separator and operator sets as strings, and mirrors them in two
 * 256-entry tables so that a character is classified by one lookup. The tables are first filled
 * during static initialisation, from the "." column. SetDecimalSeparator rewrites the strings and
 * then refills the tables. Code that changes one of the mirrored strings directly leaves the
 * tables stale.
 */
#include "core/Separators.h"

#include <algorithm>
#include <iterator>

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

unsigned char SeparatorCharClass[256] = {};
unsigned char OperatorCharCode[256] = {};

namespace {

void ClassifyCharacters() {
  // Class bits are only ever OR-ed in below, so without this clearing "." would still count as a
  // number character after a switch to ",".
  std::fill(std::begin(SeparatorCharClass), std::end(SeparatorCharClass), 0);
  std::fill(std::begin(OperatorCharCode), std::end(OperatorCharCode), 0);
  for (char c : DelimiterChars) SeparatorCharClass[static_cast<unsigned char>(c)] |= CharIsDelimiter;
  for (char c : DelimiterChars2) SeparatorCharClass[static_cast<unsigned char>(c)] |= CharIsDelimiter2;
  for (char c : NumberChars) SeparatorCharClass[static_cast<unsigned char>(c)] |= CharIsNumber;
  // The first occurrence gives the code, as a search of the string would.
  for (std::size_t i = OperatorString.size(); i-- > 0;) {
    // The marks \xC0 and \xC1 would be negative indexes where char is signed.
    const auto c = static_cast<unsigned char>(OperatorString[i]);
    SeparatorCharClass[c] |= CharIsOperator;
    // Stored one-based so that 0 can mean no operator: "," at index 3 gets code 4.
    OperatorCharCode[c] = static_cast<unsigned char>(i + 1);
  }
}

// Dynamic initialisation runs in the order of definition: the sets exist.
const bool Classified = (ClassifyCharacters(), true);

}  // namespace

char DecimalSeparator = '.';
char StartDecimalSeparator = '.';
char DocumentDecimalSeparator = '.';
char ImaginaryUnitChar = 'j';
char PolarMarkChar = '<';

bool SetDecimalSeparator(char mark) {
  const bool accepted = mark == '.' || mark == ',';
  // Starting from the "." column makes repeated calls harmless: a second switch to "," would
  // otherwise turn the ";" made by the first into ":".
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
    // Index 10 is the "." that follows the ten digits.
    NumberChars[10] = ',';
  }
  DigitChars = std::string("0123456789") + DecimalSeparator;
  ClassifyCharacters();
  return accepted;
}
