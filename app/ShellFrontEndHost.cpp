#include "app/ShellFrontEndHost.h"
