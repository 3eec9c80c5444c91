// Movie buttons of the diagram: the one player shows the current movie
// button's file inside the button's rectangle, with its control buttons
// (play, pause, stop) under the button when the button asks for them.
#pragma once

#include <QPoint>
#include <QSize>
#include <string>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

class TDiagramForm;
class QWidget;

// Said when the machine has no player backend.
inline constexpr const char* MoviesNotAvailableText = "Playing audio-visual files is not available in this build.";

// The movie button the player serves (nullptr: none).
TPlotButton* CurrentMovieButton();
// Shows the first frame of the button's file in the button.
Boolean StepMovie(TDiagramForm& form, TPlotButton& button);
// Plays the button's file (a paused one resumes), with or without sound.
Boolean PlayMovie(TDiagramForm& form, TPlotButton& button);
// Where the player's control buttons go for a control row playerWidth wide:
// centred under the button, from the value of its first position variable
// when it has one, else from its left; never left of 0.
QPoint MoviePlayerButtonsPlace(const TPlotButton& button, int playerWidth);
// The player's control row (made on first use on form's viewport).
QWidget* MoviePlayerButtons(TDiagramForm& form);
// The window changed mode: development mode stops a playing movie and hides
// the control row; run mode shows it when the current button asks for it.
void MoviesModeChanged(TDiagramForm& form);
// The frame size a movie dialog proposes: the metadata's, else 352 x 240.
QSize MovieNativeSize();
// Lets go of the current button (it is about to leave the lists).
void ForgetMovieButton(const TPlotButton* button);
