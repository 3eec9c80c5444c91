// Records for a NASA.DAT of a test: gases of one range with a constant cp.
#pragma once

#include <string>
#include <vector>

#include "properties/classic/NASAGas.h"

inline NASARec NASAFixtureGas(const std::string& name, double cpOverR = 3.5) {
  NASARec gas;
  gas.Name = name;
  gas.NRanges = 1;
  gas.MW = 30;
  for (int k = 0; k < 3; ++k) {
    gas.TMin[k] = 200;
    gas.TMax[k] = 6000;
    for (int i = 0; i < 7; ++i) gas.N[k][i] = i - 2;
  }
  gas.A[0][2] = cpOverR;
  return gas;
}

// The bytes of a NASA.DAT holding the named gases in order.
inline std::string NASAFixtureFile(const std::vector<std::string>& names) {
  std::string bytes;
  for (const std::string& n : names) bytes += EncodeNASARecord(NASAFixtureGas(n));
  return bytes;
}
