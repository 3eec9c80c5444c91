// What the diagram's item dialogs share: colour swatches, the warning sounds
// and the refusal of a field.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <string>

#include "core/Types.h"
#include "diagram/DiagramDialogRules.h"
#include "uikit/RefuseField.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;
class TDiagramForm;

QString DlgText(const std::string& cp1252);
// Every character kept: one the code page lacks as its escape (TextFromQString).
std::string DlgString(const QString& text);
QColor SwatchColor(TColor c);
TColor FromSwatch(const QColor& c);
// The button shows colour c.
void PaintSwatch(QAbstractButton* button, TColor c);
// The shared colour dialog under button, starting at c; false: cancelled.
Boolean PickColor(QWidget* parent, QAbstractButton* button, TColor& c);
void Underline(QWidget* w, bool on);


// The window's client size for the diagram's limits, and the screen's.
QSize DialogScreenSize(QWidget* w);
// Repaints every diagram window and brings their controls in step.
void RefreshDiagramWindows();

// Named controls of the item dialogs (tests find them by name). A button is
// never the dialog's default; an edit of width 0 keeps its natural width.
QLineEdit* Edit(QWidget* parent, const char* name, int width = 0);
QCheckBox* Check(QWidget* parent, const char* caption, const char* name);
QPushButton* Button(QWidget* parent, const char* caption, const char* name);
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value);
