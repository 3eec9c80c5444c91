#include "windows/TextSearch.h"
