#include "shell/CommandLine.h"
