/*
 * Lets the user pick a problem from one chapter of a textbook menu, or one of several menu files.
 * TIndexDlg reads and parses the chapter in its constructor; row changes then refresh the figure,
 * the help path and the buttons. OKBtnClick() stores the results before accept() closes the
 * dialog, so the caller reads FileName, HlpFile and MenuStr afterwards. In both dialogs a list row
 * is the index into a vector of the same order, so sorting or filtering a list alone would break
 * the selection.
 */
#include "app/TextbookDialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/Folders.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "platform/FileNames.h"
#include "uikit/HelpViewer.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"
#include "windows/ui/TAddHelpDlg.h"

namespace {

constexpr Integer TextbookHelpContext = 192;

// Tests just the first four letters after trimming, so both http and https pass, while a header
// starting with "www" stays plain text.
bool IsWebAddress(const QString& text) { return text.trimmed().startsWith("HTTP", Qt::CaseInsensitive); }

}  // namespace

// The dialog lives on the stack for this call only. File and caption go in before SetupWindow(),
// and isWindowsHLP is read after it to decide whether the modal loop runs at all.
void ShowProblemHelp(QWidget* owner, const std::string& helpFile, const std::string& caption) {
  TAddHelpDlg help(owner);
  help.FileName = helpFile;
  help.FuncName = caption;
  help.LibFile = false;
  help.SetupWindow();
  if (!help.isWindowsHLP) ModalDialogs().Execute(help);
}

TIndexDlg::TIndexDlg(const std::string& textbookFile, Integer menuItemNo, QWidget* parent)
    : TDlgForm(parent), MenuItemNo(menuItemNo), textbookFile_(textbookFile) {
  setObjectName("IndexDlg");
  setWindowTitle("Select Problem");
  HelpContext = TextbookHelpContext;
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  QPalette red = Label1->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Label1->setPalette(red);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  theList = new QListWidget(this);
  theList->setObjectName("theList");
  Figure = new QLabel(this);
  Figure->setObjectName("Figure");
  Figure->setAlignment(Qt::AlignCenter);
  // A hidden widget takes no room in the layout, so the list has the full height until a figure is
  // shown.
  Figure->hide();
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  HelpBtn = new QPushButton("&Help", this);
  HelpBtn->setObjectName("HelpBtn");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  for (QLabel* l : {Label1, Label2, Label3}) layout->addWidget(l);
  layout->addWidget(theList, 1);
  layout->addWidget(Figure);
  layout->addLayout(buttons);
  resize(460, 380);

  connect(theList, &QListWidget::currentRowChanged, this, [this] { theListClick(); });
  // OKBtnClick() must come before accept(): it fills the result fields and may open the help
  // window while this dialog is still up.
  connect(theList, &QListWidget::itemDoubleClicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(HelpBtn, &QPushButton::clicked, this, &TIndexDlg::HelpBtnClick);
  // A header line that is a web address opens in the browser.
  for (QLabel* l : {Label2, Label3})
    connect(l, &QLabel::linkActivated, this, [](const QString& link) { OpenExternal(QUrl::fromUserInput(link)); });

  // What the chapter lists.
  HelpBtn->setEnabled(false);
  HelpBtn->hide();
  PathName = ExtractFilePath(textbookFile);
  // An empty path stays empty instead of turning into a lone separator.
  if (!PathName.empty() && !IsPathSeparator(PathName.back())) PathName += '\\';
  std::vector<std::string> lines;
  Integer code = 0;
  TextbookChapter chapter;
  // After a failed read the chapter keeps its default state and the dialog still opens.
  if (ReadTextbookLines(textbookFile, lines, code)) chapter = ParseTextbookChapter(lines, MenuItemNo);
  QLabel* labels[3] = {Label1, Label2, Label3};
  for (int k = 0; k < 3; ++k) {
    const QString text = QStringFromCp1252(chapter.Header[k]);
    // The first header is never made a link.
    if (k > 0 && IsWebAddress(text)) {
      // Escaping keeps a quote or angle bracket in the header from ending the attribute or the
      // tag. One arg() call fills both places, so a "%2" inside the address is not taken for a
      // marker.
      labels[k]->setText(QString("<a href=\"%1\" style=\"color:#0000ff\">%2</a>")
                             .arg(text.trimmed().toHtmlEscaped(), text.toHtmlEscaped()));
      labels[k]->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    } else {
      // Without this the label would guess the format, and a header with angle brackets could be
      // shown as markup.
      labels[k]->setTextFormat(Qt::PlainText);
      labels[k]->setText(text);
    }
  }
  Problems = chapter.Problems;
  for (const TextbookProblem& p : Problems) theList->addItem(QStringFromCp1252(p.Title));
  if (chapter.BadLine) ShowAlert(MessageTextWith(421, {textbookFile}), 0, true);
  // Must precede the selection below, which runs theListClick() through the signal and enables OK
  // again for a chapter with a single problem.
  OKBtn->setEnabled(false);
  if (Problems.size() == 1) theList->setCurrentRow(0);
}

// Resets the help state first, so nothing of the former row survives when no row is current.
void TIndexDlg::theListClick() {
  const int row = theList->currentRow();
  OKBtn->setEnabled(row >= 0);
  HelpBtn->setEnabled(false);
  HlpFile.clear();
  if (row < 0 || std::size_t(row) >= Problems.size()) {
    ShowFigure({});
    return;
  }
  const TextbookProblem& p = Problems[std::size_t(row)];
  ShowFigure(TextbookIndexHelpPath(p.FigName, textbookFile_, WorkingFolder));
  std::string help = TextbookIndexHelpPath(p.HlpName, textbookFile_, WorkingFolder);
  // A heading ("-") gets no help button even if it names a help file.
  const bool shown = p.FileName != "-" && !help.empty() && FileExistsOnPath(help);
  HelpBtn->setVisible(shown);
  HelpBtn->setEnabled(shown);
  if (shown) HlpFile = help;
}

void TIndexDlg::ShowFigure(const std::string& name) {
  // A picture file of any size must not stall the dialog: large ones are
  // read scaled down, absurd ones not at all.
  constexpr int MaxSide = 20000, ShownWidth = 420, ShownHeight = 260;
  // Clearing first means that the early returns below leave no picture of the former row.
  Figure->clear();
  Figure->hide();
  std::string native;
  if (name.empty() || !FindFile(name, native, {}, FileKind::File)) return;
  QImageReader reader(QString::fromStdString(native));
  // size() does not decode the picture, so oversized files are refused before their pixels are
  // read.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > MaxSide || size.height() > MaxSide) return;
  // A 1680x520 picture becomes 420x130. A 100x50 one would grow to 420x210, but boundedTo() brings
  // it back to 100x50.
  const QSize shown = size.scaled(QSize(ShownWidth, ShownHeight), Qt::KeepAspectRatio).boundedTo(size);
  reader.setScaledSize(shown);
  const QImage image = reader.read();
  if (image.isNull()) return;
  Figure->setPixmap(QPixmap::fromImage(image));
  Figure->show();
}

void TIndexDlg::OKBtnClick() {
  const int row = theList->currentRow();
  if (row < 0 || std::size_t(row) >= Problems.size()) return;
  const TextbookProblem& p = Problems[std::size_t(row)];
  MenuStr = p.Title;
  FileName = p.FileName;
  if (FileName == "-") return;
  // Set without an existence test; HelpBtnClick() makes that test and returns quietly if the file
  // is not found.
  HlpFile = TextbookIndexHelpPath(p.HlpName, textbookFile_, WorkingFolder);
  HelpBtnClick();
}

void TIndexDlg::HelpBtnClick() {
  if (HlpFile.empty() || !FileExistsWithSearch(HlpFile)) return;
  const int row = theList->currentRow();
  const std::string title = row >= 0 && std::size_t(row) < Problems.size() ? Problems[std::size_t(row)].Title : "";
  ShowProblemHelp(this, HlpFile, title);
}

TSelTXB::TSelTXB(const std::vector<std::string>& files, QWidget* parent) : QDialog(parent), files_(files) {
  setObjectName("SelTXB");
  setWindowTitle("Select .TXB file");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("The following textbook menu (.txb) files are in the USERLIB folder.", this));
  layout->addWidget(new QLabel("Select the file you wish to automatically load.", this));
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  for (const std::string& f : files_) {
    std::string name = ExtractFileName(f);
    // Drops a four-character extension: "physics.txb" becomes "physics". Only the shown name is
    // cut; files_ keeps the full entry.
    if (name.size() >= 4) name.resize(name.size() - 4);
    ListBox1->addItem(QStringFromCp1252(name));
  }
  if (!files_.empty()) ListBox1->setCurrentRow(int(files_.size()) - 1);
  layout->addWidget(ListBox1, 1);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Looks only at the current row, which remains after Cancel too, so the caller has to check the
// dialog's result first.
std::string TSelTXB::Chosen() const {
  const int row = ListBox1->currentRow();
  return row >= 0 && std::size_t(row) < files_.size() ? files_[std::size_t(row)] : std::string();
}
