#include "app/ProgramStart.h"
