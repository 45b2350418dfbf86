#pragma once

class QWidget;

namespace korimba {

// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C in a terminal) close window the
// way the system's close command does, so that what the exit saves is saved.
// The handler only writes a byte to a pipe; the window is closed from the
// event loop.
void CloseOnExitSignals(QWidget& window);

}  // namespace korimba
