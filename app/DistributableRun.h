// What a distributable program shows of its settings record while it runs:
// the start-up message or figure, and the Help-menu items of its entry.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QWidget;
class TZOV_D;

// The start-up figure in a window of its own size with an OK button.
class TSAStartup : public QDialog {
  Q_OBJECT
 public:
  TSAStartup(const QImage& picture, const QString& caption, QWidget* parent = nullptr);  // "SAStartup"
  QLabel* Image1;
  QWidget* Panel1;
  QPushButton* OKBtn;
  // Sized to the picture and placed in the middle of the screen, not above 48.
  void FormActivate();

 protected:
  void showEvent(QShowEvent* event) override;
};

// The start-up message (an information message) or figure of the running
// distributable program; nothing for none. A metafile figure is named in an
// information message instead; another figure that cannot be loaded plays
// the fifth event sound and shows nothing.
inline constexpr const char* StartupMetafileText =
    "The start-up figure is a Windows metafile, which cannot be shown on Linux.";
void ShowDistributableStartup(QWidget* parent);
// The figure stored at FigurePos of the program file (null when there is
// none or it cannot be read as its kind).
QImage DistributableStartupFigure();
// After a document was read: "Help for " + the entry's menu text and, with a
// start-up message or figure, "View startup message", after the Help menu's
// first six items.
void BuildDistributableHelpMenu(TZOV_D& main);
// The current entry's switches: the Calculate, Tables and Plots menus, the
// Search menu and the Equations window (visible, read-only).
void ApplyDistributableEntry(TZOV_D& main);
// The current entry's help file, resolved against the working folder, shown
// by the desktop's viewer; message 374 when it does not exist.
void ShowDistributableHelp();
