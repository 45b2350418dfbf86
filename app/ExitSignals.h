#pragma once

class QWidget;

namespace korimba {

// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in a terminal) close window the
// way the system's close command does, so that what the exit saves is saved.
// The handler only writes a byte to a pipe; the window is closed from the
// event loop. A signal held back until now closes it as soon as that runs.
void CloseOnExitSignals(QWidget& window);

// Before the window exists an exit signal would end the process at once,
// unsaved: a start holds them back from before it may become the player, and
// one that hands over instead lets them go again (ending if one came).
void HoldBackExitSignals();
void LetExitSignalsGo();

}  // namespace korimba
