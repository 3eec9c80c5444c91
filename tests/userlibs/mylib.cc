// A routine library: its lists keep the names' case and the blank after a
// comma (" MyG" is then a name of its own, which the library lacks).
#include <cstring>

#include "include/ZovLibrary.h"

extern "C" {
void DLFNames(char* names) { std::strcpy(names, "MyF, MyG"); }
void DLPNames(char* names) { std::strcpy(names, "MyP"); }
long double MyF(char* s, int32_t mode, ParamNode* args) { return args != nullptr ? 10 * args->value : -1; }
void MyP(char* s, int32_t mode, ParamNode* in, ParamNode* out) {
  if (in != nullptr && out != nullptr) out->value = in->value + 100;
}
}
