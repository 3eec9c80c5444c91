// A compile environment whose user constants come from a table the test
// fills: upper-case name, value and unit text; the index is the position.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "compiler/CompileEnvironment.h"
#include "core/Types.h"

class ConstantTableEnvironment : public TCompileEnvironment {
 public:
  using Entry = std::tuple<std::string, Extended, std::string>;
  explicit ConstantTableEnvironment(std::vector<Entry> constants) : Constants(std::move(constants)) {}

  std::vector<Entry> Constants;

  Integer FindUserConstant(std::string_view ucName) override {
    for (size_t k = 0; k < Constants.size(); ++k)
      if (std::get<0>(Constants[k]) == ucName) return static_cast<Integer>(k);
    return -1;
  }
  Extended ConstantValue(Integer k, std::string& unitText) override {
    unitText = std::get<2>(Constants.at(k));
    return std::get<1>(Constants.at(k));
  }
};
