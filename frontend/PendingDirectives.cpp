// Until the directive processor is built no statement is taken as a
// directive: a "$" line reaches the line compiler, which reports it. The
// directive processor replaces this file.
#include "frontend/Directives.h"

void ProcessDirective(std::string& line, Boolean& handled) { handled = false; }
