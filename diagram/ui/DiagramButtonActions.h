// What a diagram button does when pressed in run mode, and the property
// dialogs of calculate and link buttons in development mode. The main window
// hands in the commands that belong to it; Install registers the actions
// with the window's controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/DiagramPlotPictures.h"
#include "diagram/records/DiagramItems.h"

class TDiagramForm;

struct DiagramButtonServices {
  // Calculate: the main window's commands for action tag (0..5).
  std::function<void(Integer tag, Integer tableID, Boolean skip)> CalcButtonSolve;
  // Shows plot n (1-based) called from the form; nothing when there is no
  // such plot.
  std::function<void(Integer plotNo, TDiagramForm& form)> ShowPlot;
  // The open document may be replaced (asks about saving a changed one).
  std::function<Boolean()> CanClear;
  // Opens a model document.
  std::function<void(const std::string& fileName)> OpenDocument;
  // The Print dialog; printing the diagram at once.
  std::function<void()> PrintDialog;
  std::function<void(TDiagramForm& form)> PrintDiagram;
  // Opens a lookup file as table tableName unless a tab of that name exists.
  std::function<void(const std::string& fileName, const std::string& tableName)> OpenLookupFile;
  // Shows a help file under a caption.
  std::function<void(const std::string& fileName, const std::string& caption)> ShowHelpFile;
  // The Parametric table window's tab captions and current tab (0-based);
  // false when the window does not exist.
  std::function<Boolean(std::vector<std::string>& names, Integer& current)> TableNames;
  // Runs a macro file with arguments.
  std::function<void(const std::string& fileName, const std::vector<std::string>& args)> RunMacro;
  // A distributable program opens its document n (1-based entry); false,
  // nothing changed, when no entry n holds a document.
  std::function<Boolean(Integer n)> OpenDistributableDocument;
};

// Registers the actions, property dialogs and glyphs with the diagram's
// controls.
void InstallDiagramButtonActions(DiagramButtonServices services);
// Lets go of the services and the registrations (the main window goes).
void UninstallDiagramButtonActions();
// The services installed (empty functions before).
DiagramButtonServices& ButtonServices();

// The picture of a plot as the plot windows draw it. They register it when
// the program starts; unregistered, diagrams show no plot pictures.
void SetPlotPictureRenderer(PlotPictureRenderer render);
const PlotPictureRenderer& RegisteredPlotPictureRenderer();

// The run-mode action of a button.
void DoDiagramButtonAction(TDiagramForm& form, TPlotButton& button);
// Saves the diagram's inputs through the save dialog; false when cancelled
// or not written.
Boolean SaveInputsClick(TDiagramForm& form, TPlotButton& button);
// Loads an inputs file chosen in the open dialog; false when cancelled or
// refused.
Boolean LoadInputsClick(TDiagramForm& form, TPlotButton& button);

// The property dialog of a button (calculate and link buttons; the others
// report that theirs is not available yet). True when the button changed or
// was deleted (then it is no longer in ButtonList).
Boolean EditDiagramButton(TDiagramForm& form, TPlotButton& button);
// The link dialog for a new link button; false: cancelled.
Boolean SetupNewLinkButton(TDiagramForm& form, TPlotButton& button);

// The plot dialog on a picture that shows a plot: its plot, place, size,
// aspect, name and Hide; Delete removes it. True when it changed or went.
Boolean EditPlotPicture(TDiagramForm& form, PlotObjectRec& picture);
// The plot pictures of every diagram window renewed from the Plot window
// (not while a calculation runs or the diagram prints).
void RefreshPlotPictures();
