#include "shell/WindowPlacement.h"
