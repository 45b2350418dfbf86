// Which file names stand for audio the player plays besides MP3.
#pragma once

#include <string_view>

namespace korimba {

// A name ending in ".flac", ".ogg", ".oga" or ".opus", in any letter case:
// FLAC, Ogg Vorbis and Opus, which the engine reads through libsndfile.
bool NamesOtherAudio(std::string_view name);

}  // namespace korimba
