#pragma once

#include <string>

namespace korimba {

// The desktop entry's actions: a start that asks for a command calls the
// matching method of the running player over the session bus and ends.
enum class PlayerCommand { kPlayPause, kNext, kPrevious };

// The method of the MPRIS Player interface that runs command.
const char* MethodOf(PlayerCommand command);

// Calls the method on the player whose bus name nameFile holds (the name a
// player writes there when it takes it); playerRuns: a player of this scope
// holds its instance lock. Standard error tells why nothing was done.
// Returns the process's exit status.
int RunPlayerCommand(PlayerCommand command, const std::string& nameFile, bool playerRuns);

}  // namespace korimba
