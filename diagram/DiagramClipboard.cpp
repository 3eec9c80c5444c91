#include "diagram/DiagramClipboard.h"
