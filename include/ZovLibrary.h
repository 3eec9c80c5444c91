/* Interface of ZOV user libraries: x86-64 Linux shared objects built from C or
   C++, renamed to the kind's extension.

   .DLF  one function; the export has the file's name in upper case:
           long double NAME(char* s, int32_t mode, ParamNode* args);
   .DLP  one procedure, list style:
           void NAME(char* s, int32_t mode, ParamNode* inputs, ParamNode* outputs);
   .FDL  one procedure, array style:
           void NAME(char* s, int32_t len, int32_t* mode, int32_t* nIns, double* x,
                     int32_t* nOuts, double* y);
   .DLL  several routines of these kinds, listed by the exports
           void DLFNames(char* names); void DLPNames(char* names); void FDLNames(char* names);
         each writing comma-separated names into a buffer of 5001 bytes.

   s is a 256-byte buffer holding the call's text argument; a routine reports an
   error by leaving a different, non-empty text there (an array-style routine
   may instead set *mode non-zero). mode -1 (or *mode -1) asks for an example
   call written into s. Outputs arrive preset to -999. */
#ifndef ZOV_LIBRARY_H
#define ZOV_LIBRARY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ParamNode {
  double value;
  struct ParamNode* next; /* NULL at the end */
} ParamNode;

#ifdef __cplusplus
static_assert(sizeof(ParamNode) == 16, "ParamNode is 16 bytes");
}
#endif

#define ZOV_TEXT_BUFFER_SIZE 256
#define ZOV_NAMES_BUFFER_SIZE 5001

#endif
