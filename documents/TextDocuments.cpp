/*
 * Builds the bytes of a plain-text document, writes them through SaveFileReplacing, and words the
 * question put before a save as text. The image is composed whole in memory, then encoded by
 * TextFileBytes. PartsATextModelLeavesOut looks into the table stores, the diagram lists, the plot
 * list and the Report text, and TextModelLossText joins the phrases it gives into one question.
 */
#include "documents/TextDocuments.h"

#include <algorithm>

#include "core/Messages.h"
#include "core/Separators.h"
#include "core/TextUtils.h"
#include "core/SystemFiles.h"
#include "diagram/records/DiagramItems.h"
#include "documents/EquationsTextSection.h"
#include "documents/RtfText.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "plots/records/PlotRecords.h"
#include "tables/TableStore.h"

std::string PlainTextDocumentImage() {
  std::string image = "{$DS";
  image += DecimalSeparator;
  image += '}';
  image += EditorPlainText();
  // Appended as a single character: the string literal "\0" would add nothing, since its length as
  // a C string is zero.
  image += '\0';
  image += "\r\n";
  return image;
}

Boolean WriteDocumentFile(const std::string& name, std::string_view bytes) { return SaveFileReplacing(name, bytes); }

Boolean WritePlainTextDocument(const std::string& name, Boolean utf8) {
  return WriteDocumentFile(name, TextFileBytes(PlainTextDocumentImage(), utf8));
}

namespace {

// "the Lookup table Lk", "the 3 Lookup tables"; empty for none.
std::string TablesPhrase(Integer kind, const char* what) {
  // A null store counts as one without tables.
  const TTableStore* store = TableStores[kind];
  const std::size_t n = store ? store->Tables.size() : 0;
  if (n == 0) return {};
  if (n == 1) return std::string("the ") + what + " table " + std::string(store->Tables.front()->Name.view());
  return "the " + std::to_string(n) + " " + what + " tables";
}

bool DiagramHoldsItems(const TDiagramLists& d) {
  return !d.ObjectList.empty() || !d.TextList.empty() || !d.ButtonList.empty() || !d.CheckButtonList.empty() ||
         !d.RadioGroupList.empty() || !d.HotAreaList.empty();
}

bool ReportHoldsSomething(const std::string& rtf) {
  if (rtf.empty()) return false;
  // One picture, or one character other than blank, tab, CR and LF, is enough; a Report of blank
  // paragraphs counts as empty.
  for (const RichParagraph& p : ParseRichText(rtf).Paragraphs)
    for (const RichRun& run : p.Runs)
      if (!run.Picture.empty() || std::any_of(run.Text.begin(), run.Text.end(), [](char c) {
            return c != ' ' && c != '\t' && c != '\r' && c != '\n';
          }))
        return true;
  return false;
}

}  // namespace

// The phrases come in a fixed order: Lookup, Parametric, Diagram, plots, Report.
std::vector<std::string> PartsATextModelLeavesOut() {
  std::vector<std::string> parts;
  for (const std::string& p : {TablesPhrase(TableKindLookup, "Lookup"), TablesPhrase(TableKindParametric, "Parametric")})
    if (!p.empty()) parts.push_back(p);
  if (DiagramHoldsItems(DiagramLists)) parts.push_back("the Diagram");
  if (PlotList.size() == 1) parts.push_back("the plot");
  else if (PlotList.size() > 1) parts.push_back("the " + std::to_string(PlotList.size()) + " plots");
  if (ReportHoldsSomething(DiagramLists.ReportRtf)) parts.push_back("the Report");
  return parts;
}

// parts must hold at least one phrase, as the list is the subject of "would not be kept".
std::string TextModelLossText(const std::string& fileName, const std::vector<std::string>& parts) {
  return ExtractFileName(fileName) + " is a text model: it holds the equations only, and " + ListedText(parts) +
         " would not be kept.  Save as a ZOV document instead?";
}
