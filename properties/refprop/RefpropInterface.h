// The built-in procedure ZOVREFP6: a REFPROP installation's REFP32.DLL (a
// shared object exporting REFP32 in the array-style convention) reached
// through the external-procedure convention.
#pragma once

#include <cstdint>
#include <string>

// The folder of the installation once found (native, ending in "/"); empty
// until then.
extern std::string RefpropFolder;

// The procedure: s the 256-byte text buffer (fluid text in, message out),
// mode 0 in, 0 or a failure code out (-1 in asks for the template), in the
// inputs (room for at least 20), out the outputs (nOut of them).
void CallRefpropProcedure(char* s, int32_t len, int32_t* mode, int32_t* nIn, double* in, int32_t* nOut, double* out);
