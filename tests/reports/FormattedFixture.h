// The formatted-equation tests' model fixture and readers of item chains.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "frontend/CompileDriverFixture.h"
#include "reports/formatted/FormattedBuilder.h"

// One word per item as drawn: texts trimmed, the minus and middle-dot bytes
// as "-" and "*", drawn signs by name, a raised run in ^{ }.
inline std::string Render(const SItemRec* chain) {
  std::string out;
  auto word = [&](const std::string& w) {
    if (w.empty()) return;
    if (!out.empty()) out += ' ';
    out += w;
  };
  for (const SItemRec* p = chain; p; p = p->next) {
    if (p->Operator == foRaisedFirst) word("^{");
    std::string w;
    switch (p->SpecialChar) {
      case fsFractionBar:
      case fsWidestBar: w = "/bar/"; break;
      case fsTallLeft: w = "("; break;
      case fsTallRight: w = ")"; break;
      case fsBarBracket:
      case fsAbsBar: w = "|"; break;
      case fsPi: w = "pi"; break;
      case fsRadical: w = "sqrt"; break;
      case fsIntegralSign: w = "integral"; break;
      case fsSumSign: w = "sum"; break;
      case fsProductSign: w = "product"; break;
      default:
        for (char c : p->S) {
          if (c == FmtChar(FmtMark::Minus)) w += '-';
          else if (c == FmtChar(FmtMark::MiddleDot)) w += '*';
          else w += c;
        }
        w.erase(0, w.find_first_not_of(' '));
        w.erase(w.find_last_not_of(' ') + 1);
    }
    if (p->Size > 0 || p->SpecialChar != fsText) word(w);
    if (p->Operator == foRaisedLast) word("}");
  }
  return out;
}

inline const SItemRec* FindText(const SItemRec* chain, std::string_view text) {
  for (const SItemRec* p = chain; p; p = p->next)
    if (p->S == text) return p;
  return nullptr;
}

inline const SItemRec* FindKind(const SItemRec* chain, Integer kind) {
  for (const SItemRec* p = chain; p; p = p->next)
    if (p->SpecialChar == kind) return p;
  return nullptr;
}

// A compiled model with fixed metrics; the subscript setting a test changes
// is put back.
class FormattedFixture : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    heldSubscripts = ActiveFormatInfo.ShowSubscripts;
  }
  void TearDown() override {
    ActiveFormatInfo.ShowSubscripts = heldSubscripts;
    ModelFixture::TearDown();
  }

  void Compile(const std::vector<std::string>& lines) {
    Check(lines);
    ASSERT_EQ(ErrorNo, 0) << Message();
  }

  TFixedTextMeasure measure;
  TFormatSettings settings;
  TFormatWindowState state;
  Integer lastError = 0;
  bool heldSubscripts = true;
};
