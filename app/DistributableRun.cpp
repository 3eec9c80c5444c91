/*
 * Gives a running distributable its startup screen, its Help menu items and the limits on its
 * commands, reading the current settings afresh in each call. The startup figure is cut out of the
 * program file, decoded and shown in a modal dialog sized to it, and a Help item can show it
 * again. Menu text, help file and limits come from one settings entry, chosen by
 * DistributableFileIndex clamped to the valid range.
 */
#include "app/DistributableRun.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "documents/DefaultsFile.h"
#include "documents/DistributableProgram.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "shell/ShellState.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

TSAStartup::TSAStartup(const QImage& picture, const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName("SAStartup");
  setWindowTitle(caption);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(QPixmap::fromImage(picture));
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  OKBtn = new QPushButton("OK", Panel1);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  auto* row = new QHBoxLayout(Panel1);
  row->addStretch();
  row->addWidget(OKBtn);
  row->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Image1);
  layout->addWidget(Panel1);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TSAStartup::FormActivate() {
  const QSize picture = Image1->pixmap().size();
  // The layout has no margins or spacing, so the picture plus the button panel's height fills the
  // dialog exactly.
  resize(picture.width(), picture.height() + Panel1->sizeHint().height());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Centres the frame with 48 pixels held back from the height. On a 1920 by 1080 screen an 800
    // by 600 frame goes to 560, 216; one 1000 high would come out at 16 and is held at 48.
    move(std::max(0, (area.width() - frameGeometry().width()) / 2),
         std::max(48, (area.height() - frameGeometry().height() - 48) / 2));
  }
}

void TSAStartup::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

QImage DistributableStartupFigure() {
  const DistributableSettings s = CurrentDistributableSettings();
  // Relies on the order of StartupKind: kinds below Bitmap carry no figure. Each failure here
  // gives a null image, which the caller must test for.
  if (s.FigurePos <= 0 || s.StartupMode < StartupKind::Bitmap) return {};
  std::string native;
  std::vector<Byte> file;
  Integer code = 0;
  if (!FindFile(DistributableProgramFile, native, {}, FileKind::File) ||
      !ReadRegularFile(native, file, code, static_cast<std::size_t>(1) << 31))
    return {};
  if (file.size() < DistributableTrailerSize || static_cast<std::size_t>(s.FigurePos) >= file.size()) return {};
  // The figure's length is not stored: its own format ends it.
  const std::size_t end = file.size() - DistributableTrailerSize;
  // The min keeps the unsigned subtraction from wrapping when the position lies inside the
  // trailer. If the trailer took 100 bytes of a 1000-byte file, position 950 would pass the check
  // above, and 900 - min(900, 950) gives length 0.
  const QByteArray bytes(reinterpret_cast<const char*>(file.data()) + s.FigurePos,
                         static_cast<qsizetype>(end - std::min<std::size_t>(end, s.FigurePos)));
  const char* format = s.StartupMode == StartupKind::Bitmap ? "BMP" : s.StartupMode == StartupKind::Jpeg ? "JPG" : nullptr;
  if (format == nullptr) return {};  // metafiles are not read
  return QImage::fromData(bytes, format);
}

void ShowDistributableStartup(QWidget* parent) {
  if (!RunningDistributable) return;
  const DistributableSettings s = CurrentDistributableSettings();
  // Tested before the figure position, since a text message needs no figure.
  if (s.StartupMode == StartupKind::Message) {
    ShowAlert(s.StartupText, 1, false);
    return;
  }
  if (s.StartupMode < StartupKind::Bitmap || s.FigurePos <= 0) return;
  // The figure stays in the program file untouched; the program runs on.
  if (s.StartupMode == StartupKind::Metafile) {
    ShowAlert(StartupMetafileText, 1, false);
    return;
  }
  const QImage figure = DistributableStartupFigure();
  if (figure.isNull()) {
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    return;
  }
  TSAStartup box(figure, QStringFromCp1252(ExtractFileName(DistributableProgramFile)), parent);
  ModalDialogs().Execute(box);
}

void BuildDistributableHelpMenu(TZOV_D& main) {
  if (!RunningDistributable) return;
  QMenu* help = main.findChild<QMenu*>("Help1");
  if (help == nullptr) return;
  // Items of an earlier call go first, so calling this again replaces them instead of adding
  // duplicates.
  for (const char* name : {"DistributableHelp", "ViewStartupMessage"})
    if (QAction* old = help->findChild<QAction*>(name)) {
      help->removeAction(old);
      delete old;
    }
  const DistributableSettings s = CurrentDistributableSettings();
  const Integer entry = std::clamp<Integer>(DistributableFileIndex, 1, DistributableEntryCount);
  auto insertAt6 = [help](QAction* action) {
    const QList<QAction*> items = help->actions();
    // A null position appends. With 8 items, the startup item takes index 6 and the help item,
    // inserted later, pushes it down to 7; with 5 items both are appended, the startup item first.
    help->insertAction(items.size() > 6 ? items[6] : nullptr, action);
  };
  if (s.StartupMode != StartupKind::None) {
    auto* view = new QAction("View startup message", help);
    view->setObjectName("ViewStartupMessage");
    QObject::connect(view, &QAction::triggered, &main, [&main] { ShowDistributableStartup(&main); });
    insertAt6(view);
  }
  std::u16string menuText = s.Entries[entry].MenuText;
  // Keeps what follows the last backslash: "Tools\Pump" becomes "Pump".
  if (std::size_t slash = menuText.find_last_of(u'\\'); slash != std::u16string::npos) menuText.erase(0, slash + 1);
  auto* item = new QAction("Help for " + QString::fromStdU16String(menuText), help);
  item->setObjectName("DistributableHelp");
  QObject::connect(item, &QAction::triggered, &main, [] { ShowDistributableHelp(); });
  insertAt6(item);
}

void ShowDistributableHelp() {
  const DistributableSettings s = CurrentDistributableSettings();
  const Integer entry = std::clamp<Integer>(DistributableFileIndex, 1, DistributableEntryCount);
  const std::string path = ResolveHelpPath(NameFromUtf16(s.Entries[entry].HelpFile), WorkingFolder);
  std::string native;
  // An empty path is reported like a missing file. On success native holds the name to open; on
  // failure the error state is cleared again after the alert.
  if (path.empty() || !FileExistsOnPath(path, &native)) {
    SetError(374, {path});
    ShowAlert(GetMessageText(374), 4, true);
    ClearErrorState();
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(native)));
}

void ApplyDistributableEntry(TZOV_D& main) {
  if (!RunningDistributable) return;
  DistributableSettings s = CurrentDistributableSettings();
  const Integer entry = std::clamp<Integer>(DistributableFileIndex, 1, DistributableEntryCount);
  DistributableEntry& e = s.Entries[entry];
  auto enable = [&main](const char* name, bool on) {
    if (QAction* a = main.Action(name)) a->setEnabled(on);
  };
  enable("Calculate1", e.AllowCalculate() != 0);
  enable("Tables1", e.Flags[6] != 0);
  enable("Plot1", e.Flags[7] != 0);
  enable("Search1", e.EqnVisible() != 0);
  if (TEquationForm* equations = main.EquationForm()) {
    // The entry can only add to the form's own read-only state, never lift it. Likewise a visible
    // entry does not show a hidden form; it just leaves it as it is.
    if (equations->Editor != nullptr) equations->Editor->setReadOnly(e.EqnReadOnly() != 0 || equations->isReadOnly);
    if (e.EqnVisible() == 0) equations->Hide();
  }
}
