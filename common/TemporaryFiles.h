// The temporary files that the writers of FileIo.h and FileEnds.h put beside
// the file they write, and how a clean-up tells the leftovers of a killed
// writer from anything else in the folder.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace korimba {

// The file a write to path really lands in: a link's target, else path.
std::string ResolvedTarget(const std::string& path);

// The file a write of one of this user's own files to path lands in, link
// by link: path itself when it is no link (or missing), else where its links
// lead, each made by this user in a folder whose names are kept from others
// (NamesKeptFromOthers). Nothing when a link on the way fails that test,
// since someone else may have planted it, or the links go round in a circle.
std::optional<std::string> TrustedTarget(const std::string& path);

bool SameFile(const struct stat& a, const struct stat& b);

// Whether path still names the file open as fd, not following a link.
bool StillNamed(int fd, const std::string& path);

// A new name for a temporary file of target: its name, kTemporaryInfix and
// six letters or digits, at least one a digit. Not created.
std::string NewTemporaryName(const std::string& target);

// Creates the temporary file for a write to target (its name, kTemporaryInfix
// and six letters or digits, at least one a digit, into temporary) and takes
// its flock; -1 when it cannot be created. A clean-up may delete the new file before its flock is
// taken; then it is made anew. Where the file system refuses flocks the file
// goes on unlocked, and a clean-up takes nothing there.
int CreateLockedTemporary(const std::string& target, std::string& temporary);

// The name of the file whose temporary file is called name: what stands
// before kTemporaryInfix and six letters or digits, at least one a digit;
// nothing for any other name.
std::optional<std::string_view> TargetOfTemporaryName(std::string_view name);

// A descriptor of file holding its flock when file is a leftover: this user's
// own single-named regular file that no writer holds; -1 otherwise. While it
// is held no other clean-up takes the file.
int HoldLeftover(const std::string& file);

// Deletes file when HoldLeftover takes it.
void RemoveIfLeftover(const std::string& file);

}  // namespace korimba
