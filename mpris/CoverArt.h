#pragma once

#include <cstdint>
#include <string>

#include "engine_interface/TagPicture.h"

namespace korimba {

// The picture of the current track's tag as a file the desktop can show:
// one at a time, in a folder of ours that only this user can read. Each
// track's file has a name of its own (art-<pid>-<track>.<format>), so that a
// desktop that keeps pictures by name never shows the one before. The first
// write removes the pictures of players that have ended without removing
// theirs (killed).
class CoverArt {
public:
    // folder: made (0700) when missing; one that is a link, is another
    // user's or others may enter takes no pictures.
    explicit CoverArt(std::string folder) : m_folder(std::move(folder)) {}
    ~CoverArt() { Clear(); }
    CoverArt(const CoverArt&) = delete;
    CoverArt& operator=(const CoverArt&) = delete;

    // Writes the picture of track trackNumber in place of the one before;
    // its path, or empty when it could not be written.
    std::string Write(std::uint64_t trackNumber, const engine::TagPicture& picture);
    // The track has no picture: the one before goes.
    void Clear();

private:
    bool FolderUsable() const;
    void RemoveLeftovers() const;

    std::string m_folder;
    std::string m_current;
    bool m_leftoversRemoved = false;
};

// Where the pictures go under the user's runtime folder ($XDG_RUNTIME_DIR);
// empty when that is not an absolute path.
std::string ArtFolderIn(const char* runtimeFolder);

}  // namespace korimba
