#include "windows/UndoRing.h"
