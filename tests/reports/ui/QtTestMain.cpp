// The QApplication of the print tests.
#include "support/QtTestApplication.h"
