#include "reports/ui/LatexHooks.h"

void RegisterLatexEngineHooks() {}
