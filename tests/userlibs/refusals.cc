// Libraries that must be refused: ZOV_VARIANT chooses the fault.
#include "include/ZovLibrary.h"

extern "C" {
#if ZOV_VARIANT == 1
// The wrong export name.
long double SOMETHINGELSE(char*, int32_t, ParamNode*) { return 1; }
#elif ZOV_VARIANT == 2
// A data symbol under the routine's name.
double DATASYM = 1;
#elif ZOV_VARIANT == 3
// A symbol nobody defines: the load itself fails.
long double MISSINGSYMBOL(char*, int32_t, ParamNode*);
long double UNRES(char* s, int32_t m, ParamNode* a) { return MISSINGSYMBOL(s, m, a); }
#endif
}
