#include "shell/MenuTable.h"
