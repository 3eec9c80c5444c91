// Writes the solid and liquid table files of the incompressible folder from
// their text tables:
//   zov_solidliquid_tables scripts/data/solids-liquids data/USERLIB/ZOV_System/Incompressible
#include <cstdio>
#include <string>

#include "core/Globals.h"
#include "core/Startup.h"
#include "frontend/libraries/SolidLiquidText.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <text table folder> <incompressible folder>\n", argv[0]);
    return 2;
  }
  ProgramVersion = "9.341";  // as the start-up sets it: the version written into each file
  std::string error;
  if (!ConvertSolidLiquidFolder(argv[1], argv[2], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
