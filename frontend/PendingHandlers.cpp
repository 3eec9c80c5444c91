// Until their handlers are built no statement is taken as part of a MODULE
// or SUBPROGRAM, a COMMON list or a DUPLICATE loop: such lines reach the line
// compiler, which reports them. Their builders replace this file.
#include "compiler/CompilerState.h"
#include "frontend/CompileDriver.h"
#include "frontend/Definitions.h"

void HandleModuleStatement(std::string& statement, Boolean& handled, Integer statementStart,
                           Integer statementEnd) {
  handled = false;
}

void CommonStatement(std::string& statement, Boolean& handled) { handled = false; }

Boolean HandleDuplicateStatement(std::string& statement) { return false; }

// No loop record is ever made here, so there is nothing to free.
void FreeDuplicateNest() {
  OpenDuplicate = nullptr;
  CurrentDuplicate = nullptr;
}
