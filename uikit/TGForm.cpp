/*
 * Lets a form live inside an MDI sub-window or float as a window of its own, and connects dialogs
 * to the help. AttachTo makes the sub-window once; Show, Hide, FloatWindow and DockWindow then act
 * on whichever frame holds the form, with IsVisible carrying its shown state across the moves. The
 * form refuses to close and is hidden or docked instead. Two event filters serve dialogs: one
 * adjusts their frame as they are shown, the other answers F1 by walking up from the widget to a
 * help topic.
 */
#include "uikit/TGForm.h"


#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "core/Globals.h"
#include "core/Messages.h"
#include "documents/DefaultsFile.h"
#include "shell/ShellState.h"
#include "shell/WindowPlacement.h"
#include "uikit/HelpViewer.h"
#include "uikit/WindowHost.h"
#include "uikit/WindowManagerHints.h"

namespace {

constexpr const char* FloatCaption = "Float window";
constexpr const char* DockCaption = "Dock window";
constexpr const char* TitleActionName = "TitleButtonAction";

}  // namespace

TGForm* ActiveChildWindow = nullptr;

TGForm::TGForm(QWidget* mainWindow, Integer tag) : QWidget(nullptr), Tag(tag), mainWindow_(mainWindow) {}

namespace {
// Keeps a sub-window's frame while it is neither maximised nor minimised:
// the area keeps to itself the frame a maximised window goes back to.
class TNormalFrame : public QObject {
 public:
  // The sub-window is both the watched object and the parent, so the filter is deleted together
  // with it.
  explicit TNormalFrame(QMdiSubWindow* frame) : QObject(frame), frame_(frame) { frame->installEventFilter(this); }
  void Forget() { kept_ = QRect(); }
  QRect Frame() const { return frame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized) ? kept_ : frame_->geometry(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Moves and resizes that arrive while the frame is maximised or minimised are skipped, so
    // kept_ still holds the last normal frame. The result is false in every case because the
    // filter only watches.
    if (watched == frame_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !(frame_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
      kept_ = frame_->geometry();
    return false;
  }

 private:
  QMdiSubWindow* frame_;
  QRect kept_;
};
}  // namespace

QRect TGForm::NormalFrameGeometry() const {
  if (subWindow_ == nullptr) return {};
  const QRect kept = static_cast<const TNormalFrame*>(normalFrame_)->Frame();
  // Nothing may have been recorded yet, or Forget may have cleared it; the current geometry then
  // stands in.
  return kept.isValid() ? kept : subWindow_->geometry();
}

// Takes effect once: a second call, or one without an area, changes nothing. normalFrame_ is set
// together with subWindow_, so a test of subWindow_ covers both.
void TGForm::AttachTo(QMdiArea* area) {
  if (subWindow_ != nullptr || area == nullptr) return;
  // Our own sub-window without delete-on-close: closing only hides.
  subWindow_ = new QMdiSubWindow(area);
  normalFrame_ = new TNormalFrame(subWindow_);
  subWindow_->setWidget(this);
  area->addSubWindow(subWindow_);
  // The area's own placement is no placement by the program: the first Show
  // cascades the window unless it is moved before.
  subWindow_->setAttribute(Qt::WA_Moved, false);
  subWindow_->hide();
  // Kept as the frame that ForgetPlacement goes back to.
  madeFrame_ = subWindow_->geometry();
  UpdateTitleButton();
  // The command comes and goes with a second monitor.
  connect(qApp, &QGuiApplication::screenAdded, this, [this] { UpdateTitleButton(); });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { UpdateTitleButton(); });
}

// Puts a docked form back to where AttachTo left it, so that the next Show places it as if for the
// first time. A floating form is left as it is.
void TGForm::ForgetPlacement() {
  if (subWindow_ == nullptr || Floating()) return;
  subWindow_->setWindowState(Qt::WindowNoState);
  subWindow_->setGeometry(madeFrame_);
  // The attributes and the recorded frame are cleared after setGeometry, because that call itself
  // marks the window as moved and resized and is seen by the frame filter.
  subWindow_->setAttribute(Qt::WA_Moved, false);
  subWindow_->setAttribute(Qt::WA_Resized, false);
  setAttribute(Qt::WA_Resized, false);
  static_cast<TNormalFrame*>(normalFrame_)->Forget();
  placed_ = false;
}

QSize TGForm::sizeHint() const {
  // An explicitly set size becomes the hint, never below the minimum, so a sub-window laid out
  // around the form respects it. ForgetPlacement clears the attribute, which brings back the
  // ordinary hint.
  if (testAttribute(Qt::WA_Resized)) return size().expandedTo(minimumSize());
  return QWidget::sizeHint();
}

void TGForm::Show() {
  QWidget* frame = Floating() || subWindow_ == nullptr ? static_cast<QWidget*>(this) : subWindow_;
  // Must be read before placed_ is set at the end. It is false for a floating or unattached form,
  // which gets no placement here.
  const bool firstShow = !placed_ && frame == subWindow_;
  if (frame->isMinimized()) {
    frame->showNormal();
  } else if (!IsVisible || frame->isHidden()) {
    frame->show();
  }
  // The form can be hidden on its own inside a visible frame, so showing the frame alone would not
  // be enough.
  if (frame != this && isHidden()) QWidget::show();
  IsVisible = true;

  if (!Floating() && subWindow_ != nullptr && subWindow_->mdiArea() != nullptr) {
    QWidget* client = subWindow_->mdiArea()->viewport();
    if (firstShow && OpensTopRight) {
      // Flush with the right edge: a 300 pixel window in an 800 pixel area goes to x = 500. One
      // wider than the area starts at 0, which keeps its left side in sight.
      subWindow_->move(std::max(0, client->width() - subWindow_->width()), 0);
    } else if (firstShow && !subWindow_->testAttribute(Qt::WA_Moved)) {
      // Below and right of the windows already shown, each caption in sight;
      // a window the program has placed keeps its place.
      Integer shown = 0;
      for (QMdiSubWindow* other : subWindow_->mdiArea()->subWindowList())
        if (other != subWindow_ && other->isVisible()) ++shown;
      const Integer step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, subWindow_) + 4);
      const bool sized = subWindow_->testAttribute(Qt::WA_Resized);
      // Width and height are passed as 0 unless the sub-window was given a size explicitly.
      const ScreenRect r = CascadeChildRect(shown, step, sized ? subWindow_->width() : 0,
                                            sized ? subWindow_->height() : 0, client->width(), client->height());
      subWindow_->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
    Integer left = subWindow_->x();
    Integer top = subWindow_->y();
    // Done at every docked show, not just the first, since the area may have changed size in the
    // meantime. The window moves only if the corner came back different.
    ClampChildCorner(left, top, client->width(), client->height());
    if (left != subWindow_->x() || top != subWindow_->y()) subWindow_->move(left, top);
  }
  placed_ = true;
  // No update here: a window coming on view is drawn whole anyway, and one
  // already on view repaints by itself what changes in it.
}

// Finds the form's own action for a key that would otherwise clash with one elsewhere in the same
// window. Only enabled actions with a widget-bound shortcut context count, and the first match
// wins. The result is null without a match, without a clash, or when the form is its own window.
QAction* TGForm::OwnShortcut(const QKeyEvent* key) const {
  const QKeySequence pressed(key->keyCombination());
  QAction* own = nullptr;
  for (QAction* action : actions()) {
    if (!action->isEnabled() || action->shortcutContext() == Qt::WindowShortcut ||
        action->shortcutContext() == Qt::ApplicationShortcut)
      continue;
    if (action->shortcuts().contains(pressed)) {
      own = action;
      break;
    }
  }
  if (own == nullptr || window() == this) return nullptr;
  // Only a key the main window's menu also claims needs taking, greyed or
  // not: any other reaches the action through Qt's own shortcut handling.
  const QList<QAction*> all = window()->findChildren<QAction*>();
  for (QAction* other : all) {
    const QObject* owner = other->parent();
    // Actions owned by the form or by widgets inside it are no clash. If both the form and the
    // main menu hold Ctrl+C, the menu's action is what makes this return the form's.
    const bool mine = owner == this || (owner != nullptr && owner->isWidgetType() &&
                                        isAncestorOf(static_cast<const QWidget*>(owner)));
    if (!mine && other->shortcuts().contains(pressed)) return own;
  }
  return nullptr;
}

bool TGForm::event(QEvent* event) {
  // Qt asks with ShortcutOverride first; accepting it makes the key arrive as a plain KeyPress
  // instead of firing a shortcut. The action is triggered only on that second event, so it runs
  // once per press.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (QAction* action = OwnShortcut(key)) {
      event->accept();
      if (event->type() == QEvent::KeyPress) action->trigger();
      return true;
    }
  }
  return QWidget::event(event);
}

void TGForm::Hide() {
  if (Floating() || subWindow_ == nullptr)
    QWidget::hide();
  else
    subWindow_->hide();
  IsVisible = false;
}

void TGForm::FormShow() {
  // Unlike a direct Show, this leaves a form already marked visible alone, so a minimised one
  // stays minimised.
  if (!IsVisible) Show();
}

void TGForm::FormHide() {
  if (IsVisible) Hide();
}

// A form not yet attached has no parent and is a window to Qt as well, so the sub-window test
// keeps it from counting as floating.
Boolean TGForm::Floating() const { return subWindow_ != nullptr && isWindow(); }

void TGForm::FloatWindow() {
  if (subWindow_ == nullptr || Floating()) return;
  // At most one window floats at a time.
  for (Integer i = 1; i <= 12 && i <= MaxWindowNo; ++i) {
    TGForm* other = WindowTable[i];
    if (other != nullptr && other != this && other->Floating()) other->DockWindow();
  }
  const QSize size = subWindow_->size();
  const bool wasShown = IsVisible;
  // The frame gives up the form before the new parent takes it. Changing the parent hides a widget
  // in Qt, which is why a form that was shown is shown again below.
  subWindow_->setWidget(nullptr);
  subWindow_->hide();
  setParent(mainWindow_, Qt::Tool | Qt::WindowStaysOnTopHint);
  resize(size);
  TWindowHost* host = mainWindow_ != nullptr ? WindowHost() : nullptr;
  QPoint origin = host != nullptr && host->MdiArea() != nullptr ? host->MdiArea()->mapToGlobal(QPoint(0, 0))
                                                                 : QPoint(0, 0);
  const Integer top = Tag == 99 ? 0 : 70;
  // With the area's corner at (100, 50) a form lands at (180, 120), or at (180, 50) when its Tag
  // is 99.
  move(origin.x() + 80, origin.y() + top);
  if (wasShown) QWidget::show();
  UpdateTitleButton();
}

void TGForm::DockWindow() {
  if (subWindow_ == nullptr || !Floating()) return;
  const Integer height = this->height();
  const bool wasShown = IsVisible;
  QWidget::hide();
  setParent(nullptr);
  // Drops the tool and stay-on-top flags, so the form goes back into the sub-window as an ordinary
  // child.
  setWindowFlags(Qt::Widget);
  subWindow_->setWidget(this);
  subWindow_->showNormal();
  // The floating height is carried over to the frame, while the width stays the frame's own.
  subWindow_->resize(subWindow_->width(), height);
  subWindow_->move(10, 10);
  QWidget* client = subWindow_->mdiArea() != nullptr ? subWindow_->mdiArea()->viewport() : nullptr;
  if (Tag == 99 && client != nullptr) {
    // A strip along the bottom edge that replaces the size and place just set: in a 1000 by 700
    // area it is at (0, 614), 996 wide and 86 high.
    subWindow_->setGeometry(0, client->height() - 86, client->width() - 4, 86);
  }
  if (wasShown) {
    QWidget::show();
    Show();
    subWindow_->raise();
  } else {
    // showNormal has already put the frame on view, so it is hidden again for a form that was not
    // visible.
    subWindow_->hide();
  }
  UpdateTitleButton();
}

// Brings the menu command in line with the present state and can be called repeatedly. The action
// is found again by its object name among the form's direct children, so at most one is made; it
// is deleted when no longer wanted.
void TGForm::UpdateTitleButton() {
  if (subWindow_ == nullptr) return;
  QMenu* menu = subWindow_->systemMenu();
  QAction* action = findChild<QAction*>(TitleActionName, Qt::FindDirectChildrenOnly);
  const bool wanted = HasTitleButton && !RunningDistributable && QGuiApplication::screens().size() > 1;
  if (!wanted) {
    if (action != nullptr) {
      if (menu != nullptr) menu->removeAction(action);
      delete action;
    }
    return;
  }
  if (action == nullptr) {
    action = new QAction(this);
    action->setObjectName(TitleActionName);
    QObject::connect(action, &QAction::triggered, this, [this] {
      if (Floating())
        DockWindow();
      else
        FloatWindow();
    });
    if (menu != nullptr) {
      menu->addSeparator();
      menu->addAction(action);
    }
  }
  action->setText(Floating() ? DockCaption : FloatCaption);
}

void TGForm::closeEvent(QCloseEvent* event) {
  // An accepted close would let Qt hide the window without IsVisible being updated. Ignoring it
  // leaves that to Hide or DockWindow.
  event->ignore();
  // A floating window has no system menu of ours: its close box docks it.
  if (Floating()) {
    DockWindow();
    return;
  }
  Hide();
}

// Needs AttachTo first and connects only once; later calls are dropped together with their
// functions.
void TGForm::HookActivation(std::function<void()> activate, std::function<void()> deactivate) {
  QMdiSubWindow* sub = SubWindow();
  if (sub == nullptr || activationHooked_) return;
  activationHooked_ = true;
  connect(sub, &QMdiSubWindow::aboutToActivate, this, std::move(activate));
  if (QMdiArea* area = sub->mdiArea(); area && deactivate)
    connect(area, &QMdiArea::subWindowActivated, this, [this, deactivate](QMdiSubWindow* w) {
      // The signal names the window that is now active, or null for none. So deactivate runs
      // whenever that is not this form's, even if this form was not active before.
      if (w != SubWindow()) deactivate();
    });
}

void ShowHelpContext(Integer helpContext) {
  const std::string file = ProgramHelpFile();
  QWidget* owner = WindowHost() != nullptr ? WindowHost()->HostWidget() : nullptr;
  // A topic of zero or less is passed on as 0, with 0 as the command too. The alert appears only
  // if the viewer reports failure.
  if (ShowHtmlHelp(owner, file, helpContext > 0 ? 15 : 0, helpContext > 0 ? helpContext : 0)) return;
  ShowAlert("Help information is not available for topic " + std::to_string(helpContext) + " in file " + file + ".", 1,
            false);
}

bool TDialogFrames::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog || !dialog->isWindow()) return false;
  const Qt::WindowFlags flags = dialog->windowFlags();
  if (flags & Qt::FramelessWindowHint) return false;
  const Qt::WindowFlags wanted =
      DialogTitleBarFlags | (flags & (Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint));
  if (flags != wanted) {
    // Told to the window system directly: setWindowFlags would hide the
    // dialog that is being shown. The window is not mapped yet, so the
    // window manager reads the final hints.
    dialog->overrideWindowFlags(wanted);
    if (QWindow* window = dialog->windowHandle()) window->setFlags(wanted);
  }
  if (WindowManagerDrawsAllButtons()) DeclareCloseOnlyWindow(dialog);
  // A dialog marked to show without activating keeps its flag changes but must not take the focus.
  if (!dialog->testAttribute(Qt::WA_ShowWithoutActivating)) {
    dialog->raise();
    dialog->activateWindow();
  }
  return false;
}

Integer WindowHelpContext(const QWidget* window) {
  if (window == nullptr) return 0;
  if (auto* form = qobject_cast<const TDlgForm*>(window)) return form->HelpContext;
  // A missing property converts to 0, which stands for no topic.
  return window->property("HelpContext").toInt();
}

Integer FocusHelpContext(const QWidget* widget) {
  // A child window of the main window is no window of its own: its topic,
  // not the main window's, belongs to a key pressed inside it.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    // The walk ends at the first real window or TDlgForm, even if its topic is 0. A plain field
    // inside a child form whose HelpContext property is 120 therefore gives 120.
    if (w->isWindow() || qobject_cast<const TDlgForm*>(w) != nullptr) return WindowHelpContext(w);
    if (const Integer context = w->property("HelpContext").toInt(); context > 0) return context;
  }
  return 0;
}

bool TDialogHelpKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Only a plain, first press counts, so holding F1 down does not open the help again and again.
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || qobject_cast<QMenu*>(widget) != nullptr || QApplication::activePopupWidget() != nullptr)
    return false;
  QWidget* window = widget->window();
  // F1 inside the help itself has nothing more to open.
  if (qobject_cast<THelpViewer*>(window) != nullptr) return false;
  ShowHelpContext(FocusHelpContext(widget));
  // Consumes the key; otherwise it could travel on to the parent widgets and pass this filter
  // again for each of them.
  return true;
}

void InstallDialogHelpKey() {
  // Every TDlgForm constructor comes through here, but one filter serves the whole application.
  // The QPointer turns null when the application object deletes the filter, so a later application
  // object would get a new one.
  static QPointer<TDialogHelpKey> installed;
  if (installed || qApp == nullptr) return;
  installed = new TDialogHelpKey(qApp);
  qApp->installEventFilter(installed);
}

TDlgForm::TDlgForm(QWidget* parent) : QDialog(parent, DialogTitleBarFlags | Qt::WindowContextHelpButtonHint) {
  InstallDialogHelpKey();
}

bool TDlgForm::event(QEvent* event) {
  // Sent when the title bar's help button is used. The dialog's topic opens at once, and QDialog
  // does not see the event.
  if (event->type() == QEvent::EnterWhatsThisMode) {
    ShowHelpContext(HelpContext);
    return true;
  }
  return QDialog::event(event);
}
