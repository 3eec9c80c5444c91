// The handlers of definitions and of the statements that only mean
// something inside them: FUNCTION and PROCEDURE, MODULE and SUBPROGRAM,
// COMMON, the block IF and DUPLICATE. The dispatcher offers every statement
// to them in this order before it compiles it as an equation; each sets
// handled when it consumed the statement. The equation a handler produced is
// CurrentEqnHndl.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// The statement, blanks and control characters before it skipped, starts
// with the upper-case word in any case: the handlers test their keyword so
// before they copy the statement.
inline bool StatementStartsWith(std::string_view statement, std::string_view word) {
  std::size_t i = 0;
  while (i < statement.size() && static_cast<unsigned char>(statement[i]) <= ' ') ++i;
  if (statement.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    const char c = statement[i + k];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != word[k]) return false;
  }
  return true;
}

// Headers, END and the statements of user functions and procedures.
void HandleProcedureStatement(std::string& line, Boolean& handled, Integer lineStart,
                              Integer lineEnd);
void HandleFunctionStatement(std::string& line, Boolean& handled, Integer lineStart,
                             Integer lineEnd);
// Header and END of modules and subprograms.
void HandleModuleStatement(std::string& statement, Boolean& handled, Integer statementStart,
                           Integer statementEnd);
// The COMMON statement of a function, procedure, subprogram or module.
void CommonStatement(std::string& statement, Boolean& handled);
// The block IF (IF ... THEN ... ELSE ... ENDIF over several lines) inside a
// definition.
void HandleBlockIf(std::string& statement, Boolean& handled, Integer statementStart,
                   Integer statementEnd);
// DUPLICATE ... END; true when it consumed the statement.
Boolean HandleDuplicateStatement(std::string& statement);
// Index values a DUPLICATE loop of the main program or a module was expanded
// for, inner loops' too: tests bound a loop's work by it.
inline long long DuplicatePassesExpanded = 0;
// Frees the records of the DUPLICATE loops of the pass (OpenDuplicate).
void FreeDuplicateNest();

// Sorts entries first..last (1-based) of the current block's AlphaVar by the
// variables' upper-case names; names that agree before "[" are ordered by
// their subscripts read as numbers.
void SortBlockVariables(Integer first, Integer last);

// ---- functions and procedures ---------------------------------------------------------

// The chain of equations the main program may reuse, kept while a definition
// offers its own old equations for reuse.
extern EquationRecHndl SavedReuseList;
// One open block IF of the function being compiled.
struct IfNodeRec {
  Integer Number = 0;
  Boolean HasElse = false;
};
extern std::vector<IfNodeRec> IfStack;
extern Integer IfCount;
// Element count of an output range whose upper bound is not known.
constexpr Integer DefaultRangeSize = 100;

// Error 387 (or 755) when name is taken by a built-in or property function,
// an external routine, a module or subprogram, or (with checkFunctionTable) a
// function of the table.
void CheckDefinitionName(const std::string& name, Boolean checkFunctionTable);
// The slot for a definition of ucName with header: the entry of that name
// (kept when its header is unchanged, else disposed and isNew set) or a new
// slot; 0 with error 40 when the table is full.
Integer FindOrAddFunctionSlot(const std::string& ucName, const std::string& header, Boolean& isNew,
                              Boolean& kept, std::string& commonText);
// Resolves the GOTOs of the function being closed; errors 90, 92, 218, 341.
void CheckFunctionLabels(Integer funcNo);
// Error 1 when the counts of "(" and ")" differ.
void CheckParentheses(const std::string& text);
