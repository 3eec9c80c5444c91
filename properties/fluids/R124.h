// The refrigerant R124, with hard-sphere liquid transport: its class lives in
// its own unit, apart from the table-fluid constants.
#pragma once

#include "core/PropertyObject.h"

PropertyObject* NewR124();
