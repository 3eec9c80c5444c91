/*
 * Lets one shared player serve the movie buttons of the diagram windows. Stepping or starting a
 * button makes it and its window current and opens its file over the button's rectangle on that
 * window's viewport. The control row, mode changes and the end of the movie then act on that
 * current button. It is held as a plain pointer, so ForgetMovieButton must run before the button
 * is destroyed.
 */
#include "diagram/ui/DiagramMovies.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

#include "core/Messages.h"
#include "diagram/DiagramValues.h"
#include "diagram/ui/MoviePlayer.h"
#include "diagram/ui/TDiagramForm.h"

namespace {

TPlotButton* current = nullptr;
// A QPointer turns null by itself when Qt destroys the window or the row, so both are tested
// before use.
QPointer<TDiagramForm> currentForm;
QPointer<QWidget> controls;

QRect ButtonRectOnViewport(TDiagramForm& form, const TPlotButton& b) {
  const TPoint at = ButtonPlace(b, form.RunMode());
  const TPoint scroll = form.ScrollPos();
  return QRect(at.X - scroll.X, at.Y - scroll.Y, std::max<Integer>(1, b.Width), std::max<Integer>(1, b.Height));
}

void PlaceControls(TDiagramForm& form, const TPlotButton& b) {
  QWidget* row = MoviePlayerButtons(form);
  if (!b.ShowButtons || !form.RunMode()) {
    row->hide();
    return;
  }
  const QPoint at = MoviePlayerButtonsPlace(b, row->width());
  const TPoint scroll = form.ScrollPos();
  row->move(at.x() - scroll.X, at.y() - scroll.Y);
  row->show();
  row->raise();
}

Boolean OpenFor(TDiagramForm& form, TPlotButton& b) {
  TMoviePlayer& player = MoviePlayer();
  if (!player.Available()) {
    ShowAlert(MoviesNotAvailableText, InformationAlert, true);
    return false;
  }
  // The hook is set before the button becomes current, so a button leaving its list clears the
  // pointer kept here.
  SetButtonLeavingHook(&ForgetMovieButton);
  current = &b;
  currentForm = &form;
  // Captures nothing: the current button is looked up when the movie ends, so a later change of
  // button or of AutoRepeat counts.
  player.OnEnd = [] {
    TMoviePlayer& p = MoviePlayer();
    if (current && current->AutoRepeat) {
      p.Stop();
      p.Play();
    } else {
      p.Stop();
    }
  };
  if (player.IsOpen() || player.Playing() || player.Paused()) player.Close();
  if (!player.Open(b.LinkButtonFileName.str(), form.View()->viewport(), ButtonRectOnViewport(form, b))) {
    ShowAlert("The audio-visual file " + b.LinkButtonFileName.str() + " could not be opened.", WarningAlert, true);
    current = nullptr;
    return false;
  }
  return true;
}

}  // namespace

TPlotButton* CurrentMovieButton() { return current; }

Boolean StepMovie(TDiagramForm& form, TPlotButton& b) {
  if (!OpenFor(form, b)) return false;
  MoviePlayer().ShowFirstFrame();
  return true;
}

Boolean PlayMovie(TDiagramForm& form, TPlotButton& b) {
  TMoviePlayer& player = MoviePlayer();
  // An open movie of the same button is not opened again, so a paused one goes on from where it
  // stood.
  const Boolean same = current == &b && player.IsOpen();
  if (!same && !OpenFor(form, b)) return false;
  PlaceControls(form, b);
  player.Play();
  player.SetSound(b.WithSound);
  return true;
}

QPoint MoviePlayerButtonsPlace(const TPlotButton& b, int playerWidth) {
  Integer left = b.Left;
  Integer value = 0;
  // Left 100, Width 200 and a row 120 wide give x = 100 + 40 = 140. A bound value of 10 with Width
  // 50 gives 10 - 35 = -25, which becomes 0.
  if (b.VarNo[0] > 0 && BoundInteger(b.VarNo[0], value)) left = value;
  const Integer x = std::max<Integer>(0, left + (b.Width - playerWidth) / 2);
  return QPoint(x, b.Top + b.Height + 2);
}

QWidget* MoviePlayerButtons(TDiagramForm& form) {
  // The row is a child of one viewport; for another window it is deleted and built anew there.
  if (controls && controls->parentWidget() == form.View()->viewport()) return controls;
  delete controls;
  auto* row = new QFrame(form.View()->viewport());
  row->setObjectName("MediaPlayer1");
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  auto add = [&](const char* name, const char* text, auto action) {
    auto* b = new QToolButton(row);
    b->setObjectName(name);
    b->setText(text);
    QObject::connect(b, &QToolButton::clicked, row, action);
    layout->addWidget(b);
  };
  add("MoviePlay", "Play", [] {
    if (current && currentForm) PlayMovie(*currentForm, *current);
  });
  add("MoviePause", "Pause", [] { MoviePlayer().Pause(); });
  add("MovieStop", "Stop", [] { MoviePlayer().Stop(); });
  row->adjustSize();
  row->hide();
  controls = row;
  return row;
}

void MoviesModeChanged(TDiagramForm& form) {
  if (!current || currentForm != &form) return;
  if (!form.RunMode()) {
    TMoviePlayer& player = MoviePlayer();
    if (player.Playing()) player.Pause();
    if (controls) controls->hide();
  } else {
    PlaceControls(form, *current);
  }
}

QSize MovieNativeSize() {
  const QSize s = MoviePlayer().NativeSize();
  // isEmpty holds when either side is 0 or less, so a half-known size also gives the default.
  return s.isEmpty() ? QSize(DefaultMovieWidth, DefaultMovieHeight) : s;
}

void ForgetMovieButton(const TPlotButton* button) {
  if (!button || button != current) return;
  MoviePlayer().Close();
  current = nullptr;
  if (controls) controls->hide();
}
