#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korimba {

// One file type the settings dialog associates with the player. A type the
// shared MIME database knows keeps its name, description and icon; for an
// extension it does not know, the row brings a type of its own, defined by
// a MIME package copied into the user's database.
struct FileTypeRow {
    const char* extension;    // without the dot
    const char* ownMimeType;  // nullptr: the database always knows the extension
    const char* packageName;  // file name of the own type's package
    std::string_view package;
};

// The four buttons of the frame "関連付け", in their order.
extern const std::array<FileTypeRow, 4> kFileTypeRows;

// The user's own folders of the freedesktop base directories:
// $XDG_DATA_HOME and $XDG_CONFIG_HOME when they are absolute paths, else
// ~/.local/share and ~/.config.
struct XdgFolders {
    std::string dataHome;
    std::string configHome;
};
XdgFolders UserXdgFolders();

// What an association needs of the system around it.
struct MimeSystem {
    XdgFolders folders;
    // The MIME type the database gives a file name ending in .extension;
    // empty when it knows none.
    std::function<std::string(const std::string& extension)> typeOfExtension;
    // Starts a tool that refreshes a cache (program name, arguments) when it
    // is installed; its absence and its result do not matter.
    std::function<void(const std::string& program, const std::vector<std::string>& arguments)>
        runTool;
};

// The Yes/No question before an association, for the extension without dot.
std::string AssociationQuestion(const std::string& extension);

// Makes the program the default application of the row's file type for this
// user: the own type's package when the database does not know the
// extension, the desktop entry korimba.desktop (Name the caption, Exec the
// program with one file) listing every type associated so far, and the
// type's line in mimeapps.list; then the caches are refreshed. Where the
// program's path would need quotes or a "%" in Exec, Exec names instead the
// symbolic link korimba/bin/korimba under the data folder, made or turned to
// the program when it points elsewhere, so that every launcher can start
// it; the path is quoted only when even the link's path would need it. Every
// file is replaced through a temporary file; a folder that cannot be written
// leaves its files as they were, and nothing is reported. Doing it again
// writes the same bytes again.
void RegisterFileType(const FileTypeRow& row, const std::string& caption,
                      const std::string& programPath, const MimeSystem& system);

inline constexpr const char* kDesktopId = "korimba.desktop";
// The caption of the player's entry in a file manager's menu.
inline constexpr const char* kAssociationCaption = "いでよ！！こりんばくん";

}  // namespace korimba
