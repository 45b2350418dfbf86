#pragma once

#include <string>

#include "app/AppPaths.h"

namespace korimba {

// Where the running copies of the program from one program folder leave the
// marks by which they find one another: the instance lock and the window
// markers. It lies under $XDG_RUNTIME_DIR (or /tmp when that is unset or
// unusable) and is named after the user and a hash of the program's folder,
// so that two copies in different folders, and tests running side by side,
// never meet.
class InstanceScope {
public:
    explicit InstanceScope(const AppPaths& paths);

    // The folder; it exists only once something was put into it.
    const std::string& Folder() const { return m_folder; }

    // Creates the folder, private to this user, when it is missing. False
    // when it cannot be created or belongs to someone else.
    bool Prepare() const;

private:
    std::string m_folder;
};

// Whether a process holds an exclusive flock on the file at path, as the
// holders of the instance lock and of window markers do for their whole
// life. The kernel drops the flock when its holder ends, also on a crash, so
// a file nobody holds was left by a process that is gone.
enum class HolderState {
    kHeld,     // a live process holds it
    kGone,     // the file exists and nobody holds it
    kUnknown,  // the file is missing or cannot be opened
};
HolderState ProbeHolder(const std::string& path);

}  // namespace korimba
