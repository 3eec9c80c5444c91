// The small dialogs of the report text: Insert Variable, Paste Special, Set
// Tab Positions and Select Plot. Each is made by its caller, run through
// ModalDialogs() and read after it closes.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPushButton;
class QTextEdit;

class TInsertVarintoRTFDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TInsertVarintoRTFDlg(QWidget* parent = nullptr);
  QListWidget* ListBox1;
  QCheckBox* HideArrayElmtsCB;
  QCheckBox* NameBox;
  QCheckBox* ValueBox;
  QCheckBox* UnitsBox;
  Integer VarNo = 0;
  Integer InsertType = 0;
  Integer Beeps = 0;  // warning sounds played
  void FillList();
  void OKClick();
};

// The list line of a clipboard format; empty for a format not offered.
QString ClipboardFormatName(const QString& mimeType, Boolean showEnhMeta);

class TPasteSpecialDlg : public TDlgForm {
  Q_OBJECT
 public:
  TPasteSpecialDlg(const QMimeData* data, Boolean showEnhMeta, QWidget* parent = nullptr);
  QListWidget* ListBox1;
  // The chosen format's position in the data's format list; -1 before Paste.
  Integer FormatNo = -1;
  QString Format;
};

class TSetTabsDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TSetTabsDlg(QTextEdit* rtf, QWidget* parent = nullptr);
  QListWidget* ListBox1;
  QLineEdit* Edit1;
  QPushButton* Units;  // "in" or "cm"; a click switches
  QPushButton* AddButton;
  QPushButton* RemoveButton;
  QLabel* Message;  // why a typed position was refused
  Integer Beeps = 0;
  Boolean Centimetres() const;
  void UnitsClick();
  void AddClick();
  void RemoveClick();
  // Sets the listed stops on the editor's current paragraphs.
  void OKClick();
  // The current paragraph's stops in points.
  static std::vector<Double> TabStopsPoints(QTextEdit& rtf);

 private:
  void UpdateButtons();
  QTextEdit* rtf_;
};

class TSelectPlotDlg : public TDlgForm {
  Q_OBJECT
 public:
  TSelectPlotDlg(const std::vector<std::string>& captions, QWidget* parent = nullptr);
  QListWidget* ListBox1;
  QCheckBox* AutoUpdateCB;
  Integer PlotNo = -1;
};
