// The formatted text of a diagram with live values: in development mode
// the text as written, in run mode with its "#" marks replaced by current
// values. The written text is kept aside while values show, so values never
// reach the document.
#pragma once

#include <QTextDocument>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"
#include "diagram/DiagramLiveValues.h"
#include "uikit/TReportEdit.h"

struct PlotObjectRec;
class QMimeData;
class QTextCursor;

// The most a formatted text takes from the clipboard in one paste (bytes of
// the format pasted); more is refused with a message.
inline constexpr qsizetype MaxPastedRichText = 1000000;

// Loads stored rich text into document as the diagram shows it: a raised or
// lowered run keeps its own size and is only shifted.
void LoadDiagramRichText(QTextDocument& document, const std::string& rtf);
// The clipboard data of range's text of document: plain, HTML and RTF.
std::unique_ptr<QMimeData> RichTextMimeData(const QTextDocument& document, const QTextCursor& range);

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

  // ---- formatting of the selection (the caret's format without one) ----
  // The selection's format: that of its first character.
  QTextCharFormat SelectionFormat() const;
  // Its size in points and font name (the document's when the text has none).
  Double SelSize() const;
  QString SelFontName() const;
  // tag 1 bold, 2 italic, 3 underline.
  Boolean SelStyle(Integer tag) const;
  void SetSelSize(Double points);
  // color as the program stores colours (blue in the high byte).
  void SetSelColor(TColor color);
  // Sets the style when the selection lacks it, else clears it.
  void ToggleSelStyle(Integer tag);
  // An empty name: the document's own font.
  void SetSelFontName(const QString& name);
  // Raised or lowered text back to normal, else normal text made two thirds
  // of its size and shifted by a third of it (in twips, integer steps).
  void SubSuperscript(Boolean super);
  // Replaces the selection by the live-value mark "#" type name and a blank.
  void InsertVariableMark(Integer type, const std::string& name);

  // A right press (global position); a left press before the control takes it.
  std::function<void(const QPoint&)> OnPopup;
  std::function<void()> OnLeftPress;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  Boolean autoSize_ = false;
  Boolean showing_ = false;
};

class QPainter;
// Draws the overbars and dots of marks over their characters of document
// (laid out, in the painter's document coordinates).
void DrawLiveSymbolMarks(QPainter& p, const QTextDocument& document, const std::vector<TLiveSymbolMark>& marks);
