/*
 * Converts text and colours between the program's own types and Qt's, builds named child controls,
 * and brings open diagram windows up to date after a change. The helpers keep no state of their
 * own. A colour picked in the dialog is converted back, stored in the caller's variable and shown
 * on its button in one step.
 */
#include "diagram/ui/ItemDialogSupport.h"

#include <QSpinBox>

#include <QPushButton>

#include <QCheckBox>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "diagram/ui/DiagramControls.h"
#include "diagram/ui/TDiagramForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

QString DlgText(const std::string& s) { return QStringFromCp1252(s); }
std::string DlgString(const QString& s) { return TextFromQString(s); }
// Red is the lowest byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF. Bits above the 24th are
// dropped.
QColor SwatchColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor FromSwatch(const QColor& c) { return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

void PaintSwatch(QAbstractButton* button, TColor c) {
  QPixmap pm(40, 16);
  pm.fill(SwatchColor(c));
  QPainter p(&pm);
  p.setPen(Qt::black);
  // A one-pixel outline covers one pixel more than the given size, so 39 by 15 just fits the 40 by
  // 16 pixmap.
  p.drawRect(0, 0, 39, 15);
  p.end();
  button->setIcon(QIcon(pm));
  button->setIconSize(pm.size());
}

Boolean PickColor(QWidget* parent, QAbstractButton* button, TColor& c) {
  QColor q = SwatchColor(c);
  // On cancel both c and the button keep their old colour.
  if (!ModalDialogs().ChooseColor(parent, q, button->mapToGlobal(QPoint(0, button->height())))) return false;
  c = FromSwatch(q);
  PaintSwatch(button, c);
  return true;
}

void Underline(QWidget* w, bool on) {
  if (!w) return;
  QFont f = w->font();
  f.setUnderline(on);
  w->setFont(f);
}

QSize DialogScreenSize(QWidget* w) {
  const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s ? s->size() : QSize(1920, 1080);
}

void RefreshDiagramWindows() {
  for (TDiagramForm* f : DiagramForms()) {
    if (f->Controls()) f->Controls()->Sync();
    f->MinMax();
  }
  TDiagramForm::InvalidateAllWindows();
}

QLineEdit* Edit(QWidget* parent, const char* name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (width > 0) e->setFixedWidth(width);
  return e;
}

QCheckBox* Check(QWidget* parent, const char* caption, const char* name) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Inside a QDialog push buttons are auto-default, and Enter could then press this one.
  b->setAutoDefault(false);
  return b;
}

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // The range goes first because setValue clamps: under the default range of 0 to 99, a value of
  // 250 would become 99.
  s->setRange(low, high);
  s->setValue(value);
  return s;
}
