#pragma once

namespace korimba {

// The program: decides whether this process is the player or a second start
// that hands its files over, starts the player and runs it until its main
// window closes. Returns the process's exit status.
int StartUp(int argc, char* argv[]);

}  // namespace korimba
