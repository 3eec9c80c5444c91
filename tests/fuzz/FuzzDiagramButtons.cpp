// The readers behind the diagram's buttons: an inputs file loaded into two
// radio groups and two check boxes (a refused file changes no control; a
// read one leaves every group on a button it has or none), and a macro
// link's text (a file name only with ".ZMF", arguments never empty nor
// holding a blank, nothing after a parenthesis).
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "documents/DocumentReset.h"
#include "diagram/DiagramButtons.h"
#include "diagram/records/DiagramItems.h"
#include "fuzz/FuzzCore.h"
#include "diagram/DiagramInputsFile.h"

namespace fuzz {

std::vector<std::string> DiagramInputsSeeds() {
  return {"//C:\\WORK\\PUMP.ZOV\r\nX\t3.000000E+00\t-infinity\tinfinity\tA3\t1\t\t0\r\n//RG1=1\r\n//RG2=0\r\n"
          "//CB1=1\r\n//CB2=0\r\n",
          "S$\t'a b'\t-infinity\tinfinity\tS3\t1\t\r\n//RG1=-1\r\n//CB1=x\r\n",
          "//RG1=7\r\n//RG2=1\r\n//RG3=1\r\n//CB1=99999999999\r\n//CB2=\r\n//CB3=1\r\n", "\r\n\r\n//RG", ""};
}

Result DiagramInputsTarget(const std::string& bytes) {
  const std::string file = ScratchFile("INPUTS.VAR");
  WriteScratch(file, bytes);
  ResetForNewDocument();
  ClearErrorState();
  TDiagramLists lists;
  for (int k = 0; k < 2; ++k) {
    auto g = std::make_unique<TmyRadioGroup>();
    g->Items = {"a", "b"};
    g->ItemIndex = k;
    lists.RadioGroupList.push_back(std::move(g));
    auto b = std::make_unique<TmyCheckBox>();
    b->Checked = k == 0;
    lists.CheckButtonList.push_back(std::move(b));
  }
  const Boolean read = LoadDiagramInputs(file, lists);
  ClearErrorState();
  if (!read) {
    const bool kept = lists.RadioGroupList[0]->ItemIndex == 0 && lists.RadioGroupList[1]->ItemIndex == 1 &&
                      lists.CheckButtonList[0]->Checked && !lists.CheckButtonList[1]->Checked;
    return kept ? Refused("inputs file refused") : NonFinite("a refused file changed a control");
  }
  for (const auto& g : lists.RadioGroupList)
    if (g->ItemIndex < -1 || g->ItemIndex >= static_cast<Integer>(g->Items.size()))
      return NonFinite("radio group on button " + std::to_string(g->ItemIndex));
  return Accepted();
}

std::vector<std::string> MacroLinkSeeds() {
  return {"TEST.ZMF 12, X[1,2];Y", "C:\\MACROS\\RUN.ZMF", "run.zmf  a  b,,c", "TEST.ZMF (1)", "NOEXT 1 2",
          "T.ZMF [[[,]]],]", ""};
}

Result MacroLinkTarget(const std::string& bytes) {
  const std::string text = bytes.substr(0, 4096);
  const MacroLinkCall call = ParseMacroLink(text);
  if (call.Error == MacroExtensionError) return call.Arguments.empty() ? Refused("625") : NonFinite("arguments without a file");
  if (call.FileName.size() < 4 || call.FileName.substr(call.FileName.size() - 4) != ".ZMF")
    return NonFinite("file name " + call.FileName);
  for (const std::string& a : call.Arguments)
    if (a.empty() || a.find(' ') != std::string::npos) return NonFinite("argument '" + a + "'");
  if (call.Error == IllegalVariableNameError) {
    // Nothing is started after a parenthesis.
    bool started = false;
    PlayMacroLink(text, [&](const std::string&, const std::vector<std::string>&) { started = true; });
    ClearErrorState();
    return started ? NonFinite("started after error 16") : Refused("16");
  }
  return call.Error == 0 ? Accepted() : NonFinite("error " + std::to_string(call.Error));
}

}  // namespace fuzz
