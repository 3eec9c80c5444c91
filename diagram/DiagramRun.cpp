#include "diagram/DiagramRun.h"

#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"

Boolean UpdatingInputs = false;
Boolean SolutionValid = false;

Boolean DiagramSolutionValid() { return SolutionValid && ModelSolved; }
void NoteDiagramSolved() { SolutionValid = true; }
void MarkDiagramChanged() {
  DocumentUnchanged = false;
  SolutionValid = false;
}
void SetDiagramVisible(Boolean visible) { DiagramVisible = visible; }
void SetDiagramInputsRequested(Boolean requested) { DiagramInputsRequested = requested; }
void SetDiagramRunMode(TDiagramLists&, TDiagramView&, Boolean) {}
TUnloadResult UnloadHide(TDiagramView&, const std::string&, Boolean) { return {}; }
TLoadShowResult LoadShow(TDiagramView&, Boolean) { return {}; }
void UpdateInputs(TDiagramLists&, const std::function<void(DiagramTextRec&)>&) {}
Boolean HasInput(const TDiagramLists&) { return false; }
Boolean HasInputorOutput(const TDiagramLists&) { return false; }
Boolean InputVisibleForTab(const DiagramTextRec&) { return true; }
DiagramTextRec* NextTabInput(const TDiagramLists&, Integer, const DiagramTextRec*) { return nullptr; }
DiagramTextRec* NextAnyInput(const TDiagramLists&, Integer, const DiagramTextRec*) { return nullptr; }
