// The handlers of definitions and of the statements that only mean
// something inside them: FUNCTION and PROCEDURE, MODULE and SUBPROGRAM,
// COMMON, the block IF and DUPLICATE. The dispatcher offers every statement
// to them in this order before it compiles it as an equation; each sets
// handled when it consumed the statement. The equation a handler produced is
// CurrentEqnHndl.
#pragma once

#include <string>

#include "core/Types.h"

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
// Frees the records of the DUPLICATE loops of the pass (OpenDuplicate).
void FreeDuplicateNest();

// Sorts entries first..last (1-based) of the current block's AlphaVar by the
// variables' upper-case names; names that agree before "[" are ordered by
// their subscripts read as numbers.
void SortBlockVariables(Integer first, Integer last);
