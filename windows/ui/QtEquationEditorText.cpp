#include "windows/ui/QtEquationEditorText.h"
