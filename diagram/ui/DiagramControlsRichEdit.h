// The formatted text of a diagram with live values: in development mode
// the text as written, in run mode with its "#" marks replaced by current
// values. The written text is kept aside while values show, so values never
// reach the document.
#pragma once

#include <QTextDocument>
#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/DiagramLiveValues.h"
#include "reports/ui/TReportEdit.h"

struct PlotObjectRec;

// Replaces the live-value marks of document in place, each replacement
// taking the format of the mark it replaces; sub- and superscripts are set,
// Greek letters become their own characters. Returns the number of marks
// replaced; marks (at most 100) receives the overbars and dots to draw.
Integer ProcessLiveValues(QTextDocument& document, std::vector<TLiveSymbolMark>* marks = nullptr);

class TmyRichEdit : public TOLEEdit {
  Q_OBJECT
 public:
  explicit TmyRichEdit(PlotObjectRec* owner, QWidget* parent = nullptr);

  PlotObjectRec* ownerObjectPtr = nullptr;
  // The text as written (stored form) while live values show.
  std::string CopyLines;
  // The solution state when live values were last filled in.
  Boolean CopyCalcsDone = false;
  Boolean inConstructionMode = false;
  // Overbar (0) and dot (1) marks at character positions of the shown text.
  std::vector<TLiveSymbolMark> RTFSymbols;

  // Shows the stored text.
  void LoadWritten(const std::string& rtf);
  // The stored form of what the control shows.
  std::string WrittenText() const;
  // Run mode: the written text is kept and live values shown.
  void CopyfromLines();
  // Development mode: the written text back.
  void CopytoLines();
  // Refreshes the live values when the text or the solution changed since.
  void ProcessLines();
  Boolean IsAutoSize() const { return autoSize_; }
  void SetAutoSize(Boolean on) { autoSize_ = on; }

 private:
  Boolean autoSize_ = false;
  Boolean showing_ = false;
};

class QPainter;
// Draws the overbars and dots of marks over their characters of document
// (laid out, in the painter's document coordinates).
void DrawLiveSymbolMarks(QPainter& p, const QTextDocument& document, const std::vector<TLiveSymbolMark>& marks);
