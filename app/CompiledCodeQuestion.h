// The window session's question before compiled library code of an untrusted
// folder loads.
#pragma once

#include <string>

#include "core/CompiledCodeTrust.h"

// Yes, No and a box to trust the folder from now on. A solve started from the
// command line asks nobody: the answer is CannotAsk.
CompiledCodeAnswer AskAboutCompiledCode(const std::string& question, const std::string& folder);
