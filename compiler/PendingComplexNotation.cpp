// Until the complex-notation compiler is built, polar constants and the _R/_I
// suffixes are left as written. Each definition moves to that compiler's file.
#include "compiler/EquationText.h"

void RewritePolarNotation(std::string& line) {}
void RewritePartSuffix(Integer kind, std::string& line) {}
