#include "associations/FileAssociations.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "associations/DesktopEntry.h"
#include "associations/MimeAppsList.h"
#include "common/FileIo.h"
#include "common/TemporaryFiles.h"

namespace korimba {

namespace {

// The package of the .rmp type, as resources/mime/korimba-rmp.xml holds it.
constexpr std::string_view kRmpPackage =
#include "RmpPackage.inc"
    ;

constexpr const char* kQuestionLine1 = "このアプリでは関連付けの解除はサポートしていません";
constexpr const char* kQuestionLine2 = "解除する場合は手動で行ってもらうことになります";
constexpr const char* kQuestionPrefix = "拡張子 ";
constexpr const char* kQuestionSuffix = " に関連付けてよろしいですか？";
constexpr const char* kLineEnd = "\r\n";

constexpr const char* kDesktopEntryGroup = "Desktop Entry";
constexpr const char* kMimeTypeKey = "MimeType";
constexpr const char* kMimeAppsList = "mimeapps.list";
constexpr const char* kUpdateMimeDatabase = "update-mime-database";
constexpr const char* kUpdateDesktopDatabase = "update-desktop-database";
// Our link to the program, under the data folder, for a program whose own
// path launchers cannot all take.
constexpr const char* kProgramLinkFolder = "korimba/bin";
constexpr const char* kProgramLinkName = "korimba";
constexpr int kTemporaryNameAttempts = 100;

// An absolute path from the environment variable, else home + fallback.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + fallback;
}

bool WriteInFolder(const std::filesystem::path& folder, const std::string& name,
                   const std::string& contents) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return WriteFileAtomically((folder / name).string(), contents);
}

// Makes path a symbolic link to target unless it is one already. The new
// link is made beside it and renamed over it, so that a launcher never finds
// the name missing or half made.
bool LinkTo(const std::filesystem::path& path, const std::string& target) {
    std::error_code error;
    if (std::filesystem::read_symlink(path, error) == target && !error) return true;
    std::filesystem::create_directories(path.parent_path(), error);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary = NewTemporaryName(path.string());
        if (::symlink(target.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
        ::unlink(temporary.c_str());
        return false;
    }
    return false;
}

// The path that the entry's Exec names: the program's own when every
// launcher takes it as it is, else our link to the program when that path
// is plain and the link can be made; else the program's own, which Exec
// then quotes.
std::string LaunchedPath(const std::string& programPath, const std::filesystem::path& data) {
    if (IsPlainExecPath(programPath)) return programPath;
    const std::filesystem::path link = data / kProgramLinkFolder / kProgramLinkName;
    if (IsPlainExecPath(link.string()) && LinkTo(link, programPath)) return link.string();
    return programPath;
}

}  // namespace

const std::array<FileTypeRow, 4> kFileTypeRows{{
    {"mp3", nullptr, nullptr, {}},
    {"rmp", "audio/x-rmp", "korimba-rmp.xml", kRmpPackage},
    {"m3u", nullptr, nullptr, {}},
    {"pls", nullptr, nullptr, {}},
}};

XdgFolders UserXdgFolders() {
    return {BaseFolder("XDG_DATA_HOME", "/.local/share"),
            BaseFolder("XDG_CONFIG_HOME", "/.config")};
}

std::string AssociationQuestion(const std::string& extension) {
    return std::string(kQuestionLine1) + kLineEnd + kQuestionLine2 + kLineEnd + kQuestionPrefix +
           extension + kQuestionSuffix;
}

void RegisterFileType(const FileTypeRow& row, const std::string& caption,
                      const std::string& programPath, const MimeSystem& system) {
    const std::filesystem::path data = system.folders.dataHome;
    std::string mimeType = system.typeOfExtension(row.extension);
    bool packageWritten = false;
    if (mimeType.empty()) {
        if (!row.ownMimeType) return;
        mimeType = row.ownMimeType;
        packageWritten =
            WriteInFolder(data / "mime" / "packages", row.packageName, std::string(row.package));
    }

    const std::filesystem::path applications = data / "applications";
    std::vector<std::string> types = SplitDesktopList(
        ReadDefaultValue((applications / kDesktopId).string(), kDesktopEntryGroup, kMimeTypeKey));
    if (std::find(types.begin(), types.end(), mimeType) == types.end()) types.push_back(mimeType);
    const bool entryWritten =
        WriteInFolder(applications, kDesktopId,
                      DesktopEntryText(caption, LaunchedPath(programPath, data), types));

    const std::filesystem::path config = system.folders.configHome;
    const std::optional<std::string> list = ReadWholeFile((config / kMimeAppsList).string());
    if (list || !std::filesystem::exists(config / kMimeAppsList))
        WriteInFolder(config, kMimeAppsList,
                      WithDefaultApplication(list.value_or(""), mimeType, kDesktopId));

    if (packageWritten) system.runTool(kUpdateMimeDatabase, {(data / "mime").string()});
    if (entryWritten) system.runTool(kUpdateDesktopDatabase, {applications.string()});
}

}  // namespace korimba
