// Until the statement compiler is built: a CALL finds no routine (error 15),
// REPEAT/UNTIL, label prefixes and PRINT are left as written, and a statement
// is compiled as a plain equation. Each definition moves to that compiler's
// file when it is built.
#include <string>

#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "core/ErrorState.h"
#include "core/TextUtils.h"

void CompileStatement(std::string& text) {
  std::string call = text.size() > 5 ? TrimText(std::string_view(text).substr(5)) : std::string();
  size_t open = call.find('(');
  text.clear();
  if (open == std::string::npos || open == 0) {
    SetError(15);
    return;
  }
  SetError(15, {call.substr(0, open)});
  ErrorHelpContext = 148;
}

void CompileRepeatUntil(std::string& text) {}
void SplitLabelPrefix(std::string& text) {}
void CompilePrintStatement(std::string& text) {}

void CompileIfStatement(std::string& text) {
  CompileEquation(text, LineTextPos, LineSpare, false, LineNumber);
}
