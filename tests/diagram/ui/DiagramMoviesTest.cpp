// Movie buttons of the Diagram window, on a player that plays nothing.
#include <gtest/gtest.h>

#include <QToolButton>
#include <QWidget>

#include "support/DiagramWindowFixture.h"
#include "core/ModelLifecycle.h"
#include "core/VariableLookup.h"
#include "diagram/DiagramQueries.h"
#include "diagram/ui/DiagramButtonActions.h"
#include "diagram/ui/DiagramMovies.h"
#include "diagram/ui/MoviePlayer.h"
#include "support/MainVariables.h"

namespace {

class DiagramMovies : public OpenDiagramTest {
 protected:
  void SetUp() override {
    OpenDiagramTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would use a window that may not exist.
    if (HasFatalFailure()) return;
    auto p = std::make_unique<TNullMoviePlayer>();
    // The pointer is taken before the move, since p is empty afterwards. It is good only until
    // InstallMoviePlayer(nullptr) in TearDown.
    player = p.get();
    InstallMoviePlayer(std::move(p));
    auto b = std::make_unique<TPlotButton>();
    b->ButtonType = MovieBButton;
    b->LinkButtonFileName = "/movies/pump.mp4";
    b->Left = b->HoldLeft = 40;
    b->Top = b->HoldTop = 30;
    b->Width = 200;
    b->Height = 100;
    b->ShowButtons = true;
    DiagramLists.ButtonList.push_back(std::move(b));
    movie = DiagramLists.ButtonList.back().get();
    diagramForm->SetRunMode(true);
  }
  void TearDown() override {
    ForgetMovieButton(movie);
    InstallMoviePlayer(nullptr);
    OpenDiagramTest::TearDown();
  }
  TNullMoviePlayer* player = nullptr;
  TPlotButton* movie = nullptr;
};

TEST_F(DiagramMovies, PressingTheButtonPlaysItsFileInItsRectangleWithItsSound) {
  DoDiagramButtonAction(*diagramForm, *movie);
  EXPECT_EQ(player->file, "/movies/pump.mp4");
  EXPECT_EQ(player->rect, QRect(40, 30, 200, 100));
  EXPECT_TRUE(player->Playing());
  EXPECT_EQ(player->calls.back(), "sound off");
  EXPECT_EQ(CurrentMovieButton(), movie);
  QWidget* row = MoviePlayerButtons(*diagramForm);
  EXPECT_TRUE(row->isVisible());
  // The row sits two pixels under the movie: top 30 + height 100 + 2 = 132.
  EXPECT_EQ(row->y(), 30 + 100 + 2);

  // The end: stopped, or from the start again with AutoRepeat.
  player->calls.clear();
  // The calls were cleared first, so the list holds only what the end of the movie itself causes.
  player->FinishPlaying();
  EXPECT_EQ(player->calls, (std::vector<std::string>{"stop"}));
  movie->AutoRepeat = true;
  player->calls.clear();
  player->FinishPlaying();
  EXPECT_EQ(player->calls, (std::vector<std::string>{"stop", "play"}));

  // Development mode pauses it and hides the control row.
  diagramForm->SetRunMode(false);
  EXPECT_TRUE(player->Paused());
  EXPECT_FALSE(row->isVisible());
}

TEST_F(DiagramMovies, ControlRowFollowsThePositionVariableWhenItHasAValue) {
  CreateMainBlock();
  const Integer x = AddMainVariable("MOVIEX");
  movie->VarNo[0] = static_cast<SmallInt>(x);
  BlockVariableAt(MainBlock, x)->Value = NotSetValue;
  // A row 60 wide is centred under a movie 200 wide: (200 - 60) / 2 = 70, added to the stored left
  // of 40 because the variable has no value.
  EXPECT_EQ(MoviePlayerButtonsPlace(*movie, 60), QPoint(40 + 70, 132));
  BlockVariableAt(MainBlock, x)->Value = 300;
  EXPECT_EQ(MoviePlayerButtonsPlace(*movie, 60), QPoint(300 + 70, 132));
  BlockVariableAt(MainBlock, x)->Value = -500;
  // -500 + 70 = -430 would lie off the window, so x is held at 0.
  EXPECT_EQ(MoviePlayerButtonsPlace(*movie, 60).x(), 0);
  // The button outlives the variables disposed on the next line, so it must not keep the number of
  // one of them.
  movie->VarNo[0] = 0;
  DisposeAllModelRecords();
}

TEST_F(DiagramMovies, WithoutABackendOrAReadableFileNothingPlaysAndTheUserIsTold) {
  player->available = false;
  EXPECT_FALSE(PlayMovie(*diagramForm, *movie));
  EXPECT_TRUE(Shown(MoviesNotAvailableText));
  EXPECT_FALSE(player->IsOpen());

  player->available = true;
  player->opens = false;
  EXPECT_FALSE(StepMovie(*diagramForm, *movie));
  EXPECT_TRUE(Shown("could not be opened"));
  EXPECT_EQ(CurrentMovieButton(), nullptr);

  player->opens = true;
  EXPECT_TRUE(StepMovie(*diagramForm, *movie));
  EXPECT_EQ(player->calls.back(), "first frame");
  EXPECT_EQ(MovieNativeSize(), QSize(352, 240));
  player->nativeSize = QSize(640, 360);
  EXPECT_EQ(MovieNativeSize(), QSize(640, 360));
}

// Deleting the playing button, or emptying the diagram, must leave the player
// holding nothing: its end-of-movie call and the control row's Play read it.
TEST_F(DiagramMovies, ThePlayerLetsGoOfAButtonThatLeavesTheDiagram) {
  // The first pass destroys the button, so the second builds its own from this copy.
  const TPlotButton kept = *movie;
  for (const bool wholeDiagram : {false, true}) {
    SCOPED_TRACE(wholeDiagram ? "Clear" : "Delete");
    if (wholeDiagram) {
      DiagramLists.ButtonList.push_back(std::make_unique<TPlotButton>(kept));
      movie = DiagramLists.ButtonList.back().get();
    }
    // With AutoRepeat the end of the movie would start it again, which makes a button still held
    // by the player show up as a "play" call.
    movie->AutoRepeat = true;
    ASSERT_TRUE(PlayMovie(*diagramForm, *movie));
    QWidget* row = MoviePlayerButtons(*diagramForm);
    ASSERT_TRUE(row->isVisible());
    if (wholeDiagram) {
      DiagramLists.Clear();
    } else {
      movie->Selected = true;
      DeleteSelection(DiagramLists, diagramForm->State());
    }
    EXPECT_EQ(CurrentMovieButton(), nullptr);
    EXPECT_FALSE(player->IsOpen());
    EXPECT_FALSE(row->isVisible());
    player->calls.clear();
    player->FinishPlaying();
    row->findChild<QToolButton*>("MoviePlay")->click();
    EXPECT_FALSE(player->IsOpen());
    for (const std::string& call : player->calls) EXPECT_NE(call, "play");
  }
  // Both passes destroyed their button, and TearDown hands this pointer to ForgetMovieButton.
  movie = nullptr;
}

}  // namespace
