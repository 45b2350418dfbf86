#pragma once

#include <string>

#include "app_core/AppPaths.h"

namespace korimba {

// Where the running copies of the program that share one state folder
// (AppPaths) leave the marks by which they find one another: the instance
// lock and the window markers. It lies under $XDG_RUNTIME_DIR (or /tmp when
// that is unset or unusable) and is named after the user and a hash of the
// state folder, so that two copies with different state folders, and tests
// running side by side, never meet.
//
// A folder is trusted only when it is private to this user: a directory, not
// a link, owned by the user, with mode 0700. In a shared place another user
// can make the usual folder first; the scope then moves to ".korimba-<uid>"
// in the state folder and stays there for as long as that exists, so
// that every start of the same user and state folder finds the same scope.
// When that is not private either, there is no scope: no marks are made, and
// none are read.
class InstanceScope {
public:
    explicit InstanceScope(const AppPaths& paths);

    // The folder; the usual one exists only once something was put into it.
    const std::string& Folder() const { return m_folder; }

    // Creates the folder, private to this user, when it is missing. False
    // when it cannot be created, is not private, or there is no scope.
    bool Prepare() const;

    // The folder exists and may be read: it is private to this user.
    bool Usable() const;

    // For the user, when the usual folder was not private to them: where the
    // scope went instead, or that there is none. Empty otherwise.
    const std::string& Notice() const { return m_notice; }

private:
    std::string m_folder;
    bool m_refused = false;
    std::string m_notice;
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
