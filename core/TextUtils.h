// Small text routines of the compiler, the directives, the file readers and
// the windows: replacing, trimming, quotes, tokens and the sort order of
// variable names. Text is cp1252, one byte per character; positions are
// 1-based where the callers count that way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "platform/FileIO.h"

struct BookMarkRec;

// Masked character: written over a character inside a quoted string so that
// later scans do not take it for a separator.
constexpr char MaskedChar = '\xA0';

// Every occurrence of pattern replaced; the text is cut to maxLength after
// each replacement. A replacement that holds the pattern is not searched
// again (the search goes on after it), so the routine always ends.
void ReplaceAllShort(std::string_view pattern, std::string_view replacement, String255& text,
                     int maxLength);
void ReplaceAllShort(std::string_view pattern, std::string_view replacement, std::string& text,
                     int maxLength);
void ReplaceAllAnsi(std::string_view pattern, std::string_view replacement, std::string& text);
// The text with every occurrence replaced, "a".."z" matched without regard to
// case; the search goes on after each replaced text.
std::string ReplaceAllNoCase(std::string_view pattern, std::string_view replacement,
                             std::string_view text);

// Characters of code 32 or less removed at both ends, then cut to maxLength.
void TrimShort(String255& text, int maxLength);
void TrimShort(std::string& text, int maxLength);
// Leading / trailing / both ends: characters of code 32 or less removed.
std::string TrimLeftText(std::string_view text);
std::string TrimRightText(std::string_view text);
std::string TrimText(std::string_view text);

// Position of the first occurrence of pattern in text at or after from, the
// letters of the code page matched without regard to case; npos when there
// is none or pattern is empty.
std::size_t FindNoCase(std::string_view text, std::string_view pattern, std::size_t from = 0);
// text begins with upperWord (in capitals), its ASCII letters in any case.
bool StartsWithAsciiNoCase(std::string_view text, std::string_view upperWord);
// text begins with the word upperWord (in capitals) in any case of code page
// 1252, and a blank or a tab follows it.
bool StartsWithWordAndBlank(std::string_view text, std::string_view upperWord);

// The parts as a person lists them: "a", "a and b", "a, b and c".
std::string ListedText(const std::vector<std::string>& parts);

// The letters a..z made capitals; every other byte stays as it is.
constexpr char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string AsciiUpperText(std::string_view text);

// SplitTextLines (CR, LF and CR LF end a line) comes from platform/FileIO.h,
// so the file line reader and every text reader split alike.
// The pieces between the separators, empty ones and blanks kept ("" gives one
// empty piece).
std::vector<std::string> SplitAtSeparator(std::string_view text, char separator);

// Every blank (code 32) removed.
void RemoveSpaces(String255& text);
void RemoveSpacesW(std::u16string& text);
void RemoveSpacesAnsi(std::string& text);

// Without its first and last character when it begins with "["; else unchanged.
std::string StripBrackets(std::string_view text);
// The text between a first and last "'"; else unchanged ("'" alone gives "").
std::string StripOuterQuotes(std::string_view text);

// Every "'" removed; error 343 (empty argument) unless none or exactly two were.
void RemoveQuotesShort(String255& text);
void RemoveQuotesAnsi(std::string& text);

// A file name as a recorded macro line writes it: as it is when a macro
// statement reads it back whole; else between single quotes with each quote
// inside doubled (it's x.ZOV gives 'it''s x.ZOV'). Doubled slashes, which
// would start a macro comment, become one: the same file.
std::string MacroQuotedName(std::string_view name);
// A table name or a plot, tab or window caption as a recorded macro line
// writes it: always between single quotes, each quote inside doubled
// (Joe's plot gives 'Joe''s plot'); UnquoteMacroName reads it back.
std::string MacroQuotedText(std::string_view text);
// The reverse: the text a quoted name stands for, each doubled quote inside
// being one quote. False, name untouched, for a text that is not one quoted
// name (no closing quote, a lone quote inside).
bool UnquoteMacroName(std::string_view quoted, std::string& name);
// The length of the quoted name text begins with: up to and including its
// closing quote, a doubled quote inside being part of the name. npos when
// text does not begin with a quote or the name is not closed.
std::size_t QuotedNameLength(std::string_view text);

// True, with the character at position (1-based) replaced by MaskedChar, when
// the position lies inside a closed pair of quotes (the quotes included),
// quotes pairing from the start of the line.
bool MaskCharInQuotes(std::string& line, int position);
// The first "'" after start (1-based; 0 searches from the beginning) and the
// first "'" after that. No opening quote: open 0 and close -1; an opening one
// without a closing one: close 0.
void NextQuotePair(std::string_view line, int start, int& open, int& close);

// Splits the first token off text: leading characters of code 32 or less are
// dropped, then the token ends at a tab, line feed, blank, ":", ";", "=" or the
// list separator met outside "[...]" and outside quotes. An empty token with
// text remaining is skipped ("= x" gives x). The text keeps what follows the
// delimiter, without leading blanks.
void SplitNextToken(std::string& text, std::string& token);

// Sort order of variable names so that array elements come in numeric order:
// X[2] before X[10]; X[1,2] and X[1,3] equal; different names in
// character-code order of their upper-cased base names. Negative, 0 or positive.
int CompareVariableNameTexts(std::string_view a, std::string_view b);
// As CompareVariableNameTexts for two items of a list; equal or negative
// indices (or indices outside the list) give 0.
int CompareVariableNames(const std::vector<std::string>& list, int index1, int index2);
// Sorts a list of names by CompareVariableNameTexts, keeping the order of
// names that compare equal.
void SortVariableNames(std::vector<std::string>& list);

// -1, 0 or 1 by the character-code order of the captions / by LineNo.
int CompareBookmarkCaptions(const BookMarkRec& a, const BookMarkRec& b);
int CompareBookmarkLines(const BookMarkRec& a, const BookMarkRec& b);
