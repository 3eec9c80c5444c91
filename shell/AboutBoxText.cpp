#include "shell/AboutBoxText.h"
