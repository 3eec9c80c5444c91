// The one QApplication of this test executable.
#include "support/QtTestApplication.h"
