#include "shell/ShellState.h"
