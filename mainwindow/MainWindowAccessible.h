#pragma once

#include "mainwindow/MainControls.h"

namespace korimba {

class MainWindow;

// Screen readers see the main window's skinned controls as accessible
// objects of their own. Installs the factory that gives the main window its
// accessible object; run before the window is built.
void InstallMainWindowAccessibility();

// Tells screen readers, while one listens, that what the controls showing
// this show has changed.
void TellShownChanged(MainWindow& window, ControlShows shows);

}  // namespace korimba
