// Until the Variable Information subsystem is built its files cannot be
// read, and a model that includes one says so. That subsystem replaces this
// file.
#include "core/ErrorState.h"
#include "windows/VarInfoFile.h"

void ReadVarInfoFile(const std::string& fileName, Boolean applyToBlocks, Boolean fromLinkButton) {
  ErrorText = "Variable information files cannot be read: " + fileName.substr(0, 200);
  SetError(100);
}
