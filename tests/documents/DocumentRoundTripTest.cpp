// A document holding one of everything, saved, reopened and saved again:
// the two files are equal byte for byte and the reopened model lost nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DocumentFixtures.h"
#include "EverythingFixture.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "plots/records/PlotRecords.h"
#include "documents/DiagramSection.h"
#include "documents/DocumentReset.h"
#include "documents/EquationsTextSection.h"
#include "documents/ModelDocument.h"
#include "documents/ModelSections.h"
#include "documents/ObjectSection.h"
#include "documents/PlotSection.h"
#include "documents/StateSections.h"
#include "documents/TableSection.h"
#include "tables/TableStore.h"

namespace {

// The bytes of each section of the current model, in document order, to
// name the section where two saves part.
std::vector<std::pair<std::string, std::string>> SectionImages() {
  IntegralTablesAsked = true;
  SaveIntegralTables = true;
  const std::pair<const char*, std::function<void(BinaryWriter&)>> writers[] = {
      {"header", WriteDocumentHeader},
      {"text", [](BinaryWriter& w) { WriteEquationsTextSection(w, true); }},
      {"units", WriteUnitSystemSection},
      {"stop criteria", WriteStopCriteriaSection},
      {"defaults", WriteDefaultVarInfoSection},
      {"main variables",
       [](BinaryWriter& w) {
         CurrentBlockScope scope(MainBlock);
         WriteBlockVariables(w);
       }},
      {"tables", WriteDocumentTables},
      {"plots", WritePlotsSection},
      {"min/max", WriteMinMaxSection},
      {"windows", WriteWindowsSection},
      {"diagram", WriteDiagramSection},
      {"objects", WriteObjectSection},
      {"blocks", WriteBlocksSection},
      {"uncertainty", WriteUncertaintySection},
      {"colours", WriteCustomColorsSection},
      {"function units", WriteFunctionUnitsSection},
      {"comments", WriteVariableCommentsSection},
      {"var-info equations", WriteVarInfoEqnSection},
  };
  std::vector<std::pair<std::string, std::string>> out;
  for (Integer n = 1; n <= static_cast<Integer>(PlotList.size()); ++n) {
    BinaryWriter w;
    WritePlot(w, n);
    out.emplace_back("plot " + std::to_string(n), w.AsString());
  }
  for (const auto& [name, write] : writers) {
    BinaryWriter w;
    write(w);
    out.emplace_back(name, w.AsString());
  }
  return out;
}

// Equal section lists; otherwise the first section that differs and where.
::testing::AssertionResult SameSections(const std::vector<std::pair<std::string, std::string>>& a,
                                        const std::vector<std::pair<std::string, std::string>>& b) {
  for (std::size_t s = 0; s < a.size() && s < b.size(); ++s) {
    const std::string& x = a[s].second;
    const std::string& y = b[s].second;
    if (x == y) continue;
    std::size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    auto hex = [i](const std::string& bytes) {
      std::string out;
      static const char digits[] = "0123456789abcdef";
      for (std::size_t k = i >= 8 ? i - 8 : 0; k < bytes.size() && k < i + 16; ++k) {
        out += digits[static_cast<unsigned char>(bytes[k]) >> 4];
        out += digits[static_cast<unsigned char>(bytes[k]) & 15];
        out += k + 1 == i ? '|' : ' ';
      }
      return out;
    };
    return ::testing::AssertionFailure() << a[s].first << " section: sizes " << x.size() << " and " << y.size()
                                         << ", first difference at its byte " << i << ":\n  " << hex(x) << "\n  "
                                         << hex(y);
  }
  return ::testing::AssertionSuccess();
}

class DocumentRoundTrip : public DocumentTest {
 protected:
  void TearDown() override {
    CloseAllTableStores();
    DiagramLists.Clear();
    ResetForNewDocument();
    DocumentTest::TearDown();
  }
  // A save whose question about the Integral tables is answered Yes.
  static Boolean Save(const std::string& name) {
    IntegralTablesAsked = true;
    SaveIntegralTables = true;
    return SaveModelDocument(name, false);
  }
  // A fresh start, then the document read into it.
  void Reopen(const std::string& name) {
    DisposeAllModelRecords();
    CreateMainBlock();
    ResetForNewDocument();
    SetEditorText("");
    ClearErrorState();
    ASSERT_TRUE(ReadModelDocument(false, name)) << "error " << ErrorNo;
    ASSERT_EQ(ErrorNo, 0);
  }
};

TEST_F(DocumentRoundTrip, OneOfEverythingSavesReopensAndSavesTheSameBytes) {
  BuildEverythingModel();
  const ModelCounts built = CountModel();
  const std::string name = folder.Path("Everything.zov");
  ASSERT_TRUE(Save(name));
  const std::string first = folder.Read("Everything.zov");
  const auto firstSections = SectionImages();

  Reopen(name);
  EXPECT_EQ(CountModel(), built);
  const auto secondSections = SectionImages();
  ASSERT_TRUE(Save(name));
  EXPECT_TRUE(SameSections(firstSections, secondSections));
  EXPECT_TRUE(folder.Read("Everything.zov") == first) << "the second save differs from the first";

  // And once more: what a reopened document saves is stable.
  Reopen(name);
  EXPECT_EQ(CountModel(), built);
  ASSERT_TRUE(Save(name));
  EXPECT_TRUE(folder.Read("Everything.zov") == first);
}

}  // namespace
