#include "shell/InstanceCheck.h"
