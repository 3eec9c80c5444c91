// Checking and rewriting the text of an equation before translation: operator
// sequences, parentheses, brackets, the equal sign, strings; the result has the
// fixed form "(" left ")=(" right ")" 0xC1, without blanks, unary minus as
// 0xC0, quoted strings in "'". Also the readers of number and string operands
// that the translator calls.
#pragma once

#include <string>

#include "core/Types.h"

// Checks the line and rewrites it in place into the translator's form; sets
// the error number on failure (the line is then partly rewritten).
void CheckAndRewriteEquation(std::string& line);
// Hands the buffer of a text that is done with to the checker, which keeps
// the larger of it and the one it has (up to a few KiB): a line with too
// little room for its framing is then framed in that one instead of in a new
// allocation. Leaves used with some buffer, its text unspecified.
void KeepSpareLineBuffer(std::string& used);
// Replaces the contents of quoted strings by runs of "&" between character 5
// marks and stores them in QuotedStrings; an unmatched quote is error 343.
void MaskQuotedStrings(std::string& line);
// Puts the stored contents back into the masked strings, in order.
void RestoreQuotedStrings(std::string& line);
// name.HIDE / name.SHOW without "=" becomes an assignment to name.HIDE (X[3]
// gives X.HIDE[3]); equalPos is set to the new position of the "=".
void HideShowShorthand(std::string& line, Integer& equalPos);
// A parenthesised group of numbers followed by units, (2+3)[m], becomes
// ((2+3)*1[m]); a group holding a letter is left alone.
void RewriteGroupUnits(std::string& line);

// At the first character of a numeric operand: reads the token (units in
// "[...]", an exponent sign, hh:mm time), emits the constant (and -13/-14
// after DEG/RAD), leaves position at the token's last character and
// operatorCode at the code of the character that ended it (0 when none).
void ReadNumberOperand(const std::string& text, Integer& position, Integer& operatorCode);
// At a "'": reads the quoted string, interns it and emits it, and leaves
// position at the closing quote; a string not standing alone between
// separators is error 245.
void ReadStringOperand(const std::string& text, Integer& position);

// ---- complex notation (built with the complex-number compiler) ----------------------

// Rewrites the polar form a<b into PolarToRect(a,b) in complex mode; a
// missing magnitude or angle is error 3.
void RewritePolarNotation(std::string& line);
// Rewrites names with the suffix _R (kind 1) or _I (kind 0) into Real( / Imag(.
void RewritePartSuffix(Integer kind, std::string& line);
