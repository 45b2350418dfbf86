#include "app/StartUp.h"

#include <fontconfig/fontconfig.h>
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ExitSignals.h"
#include "app/HandOverListener.h"
#include "app_core/AppPaths.h"
#include "app_core/CommandLine.h"
#include "app_core/Help.h"
#include "app_core/QtOptions.h"
#include "app_core/VersionTitle.h"
#include "common/FileIo.h"
#include "common/RandomGenerator.h"
#include "common/TextHelpers.h"
#include "dialogs/QtMessageBoxes.h"
#include "dialogs/QtTranslations.h"
#include "engine/Vbmp3Engine.h"
#include "equalizer/EqualizerState.h"
#include "handover/HandOver.h"
#include "handover/InstanceLock.h"
#include "handover/InstanceScope.h"
#include "mainwindow/MainWindow.h"
#include "mpris/CoverArt.h"
#include "mpris/MprisService.h"
#include "mpris/PlayerRemote.h"
#include "open_worker/OpenWorker.h"
#include "pet/PetKeeper.h"
#include "playback/LastList.h"
#include "playback/PlaybackController.h"
#include "playlist/CdDrives.h"
#include "playlist/Playlist.h"
#include "playlist_worker/PlaylistWorker.h"
#include "secondary_windows/SecondaryWindows.h"
#include "settings/SettingsFile.h"
#include "skin/Skin.h"

namespace korimba {

namespace {

constexpr const char* kCdromInfo = "/proc/sys/dev/cdrom/info";
constexpr const char* kMounts = "/proc/self/mounts";
constexpr const char* kFstab = "/etc/fstab";
// Qt's X11 back end paints without shared memory when this is set.
constexpr const char* kNoSharedMemoryVariable = "QT_XCB_NO_MITSHM";
constexpr const char* kEngineFailed = "再生エンジンを初期化できません";
constexpr const char* kStateFolderUnusable =
    "korimba: %s を使えません (%s)。設定とペットは保存されず、ファイルの受け渡しもできません\n";
constexpr const char* kNoQtTranslations =
    "korimba: Qt の日本語訳 (qt6-translations-l10n) がないため、Qt のボタンは英語のままです\n";

// What the title display shows before the first track is opened; the upper
// line is the version title, drawn at start.
constexpr const char* kStartLowerLine = "秘密結社ぽるかどん";
constexpr const char* kStartBitRate = "-kbit";
constexpr const char* kStartSampleRate = "- kHz";
constexpr const char* kStartChannels = "mono";

// The exit ends the process at once: other windows close without any
// processing of their own, and nothing else is saved.
[[noreturn]] void EndProcessNow() {
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

// Where the player of a scope leaves its name on the session bus; none
// without a scope.
std::string BusNameFile(const InstanceScope& scope) {
    return scope.Usable() ? scope.Folder() + "/mpris.name" : std::string();
}

// What each command of the controller showed goes to the main window and to
// the desktop's media controls.
class WindowAndBus : public PlaybackView {
public:
    WindowAndBus(PlaybackView& window, MprisService& bus) : m_window(window), m_bus(bus) {}
    void Show(const PlaybackSnapshot& snapshot) override {
        m_window.Show(snapshot);
        m_bus.Shown(snapshot);
    }

private:
    PlaybackView& m_window;
    MprisService& m_bus;
};

// Everything the running player owns, each record once for the process.
// Members are built in this order, each after everything it is handed; the
// main window is only set up when first needed. The controller and the main
// window need each other: the window is handed to the controller once it
// exists.
struct ProgramParts {
    ProgramParts(const AppPaths& appPaths, const InstanceScope& instanceScope,
                 RandomGenerator& generator)
        : paths(appPaths), scope(instanceScope), random(generator) {
        controller.ShowOn(shown);
        mainWindow.OnVolumeMoved([this] { mpris.VolumeMoved(); });
        messages.SetMainWindow(&mainWindow);
        controller.OnTrackHeard([this](const HeardTrack& heard) {
            pet.GrowPet(heard.trackLength, heard.bitRateText, heard.loudCount);
        });
    }

    std::function<void(std::int16_t)> PlayHandedOver() {
        return [this](std::int16_t entry) { controller.PlayEntry(entry); };
    }

    const AppPaths& paths;
    const InstanceScope& scope;
    RandomGenerator& random;
    SettingsFile settingsFile{paths.settingsPath};
    Settings settings;
    Playlist playlist{random};
    CdDriveList cdDrives;
    engine::Vbmp3Engine engine;
    FormScale formScale;  // the secondary windows' owner sets it
    QtMessageBoxes messages{formScale};
    QtQuestions questions{formScale};
    const Skin& skin = LoadSkin();
    PetKeeper pet{{paths.petPath, random}};
    OpenWorker opens;
    PlaylistWorker batches;  // the playlist files and folders dropped or handed over
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};
    HandOverReceiver receiver{paths, scope};
    HandOverListener listener{
        scope, receiver.Watch(),
        [this] { receiver.ReceiveFiles(playlist, batches, PlayHandedOver()); },
        [this] { receiver.ReceiveChanges(playlist, batches, PlayHandedOver()); }};
    EqualizerState equalizer;
    SecondaryWindows windows{{playlist, controller, cdDrives, messages, pet, random, skin,
                              paths.folder, settings, settingsFile, questions, engine, equalizer,
                              formScale}};
    MainWindow mainWindow{{engine, controller, playlist, settingsFile, pet, random, skin,
                           paths.folder, windows, batches, [this] { listener.StartPolling(); },
                           EndProcessNow, [this] { KeepLastList(); }}};
    MprisService mpris{{controller, engine, [this] { return mainWindow.VolumeBar(); },
                        [this](int volume) { mainWindow.MoveVolumeBar(volume); },
                        [this] { mainWindow.BringForward(); }, [this] { mainWindow.close(); },
                        [] { return QApplication::activeModalWidget() != nullptr; },
                        [this](const std::string& path) { return HandOverToSelf(path); },
                        ArtFolderIn(std::getenv("XDG_RUNTIME_DIR"))}};
    WindowAndBus shown{mainWindow, mpris};

    // The list, with the current track and what has been heard of it.
    void KeepLastList() {
        WriteLastList(playlist, controller.CurrentPath(), controller.HeardMilliseconds(),
                      paths.lastListPath);
    }
    // A start without names goes on where the last run stopped: its list, the
    // track that was current paused where it was heard to.
    void RestoreLastList() {
        const std::optional<LastPlace> place = ReadLastList(playlist, paths.lastListPath);
        if (place) controller.OpenPausedAt(playlist.PathAt(place->entry), place->milliseconds);
    }

private:
    // A file opened over the bus takes the way of a name handed over by a
    // second start, so it joins the list and plays by the same rules.
    bool HandOverToSelf(const std::string& path) {
        StderrMessageBoxes stderrMessages;
        return SendFiles(paths, scope, {path}, random, stderrMessages) == EXIT_SUCCESS;
    }
};

TrackInfo StartTexts(const std::string& versionTitle) {
    TrackInfo info;
    info.UpperLine = versionTitle;
    info.LowerLine = kStartLowerLine;
    info.BitRateText = kStartBitRate;
    info.SampleRateText = kStartSampleRate;
    info.ChannelText = kStartChannels;
    return info;
}

// The first instance from its start texts to its main window shown. Returns
// false when the player cannot run.
bool StartPlayer(ProgramParts& parts, const std::vector<std::string>& commandNames) {
    DetectCdDrives(parts.cdDrives, kCdromInfo, kMounts, kFstab);

    parts.engine.Init();
    if (parts.engine.GetLastErrorNo() == kErrNotInitialised) {
        parts.messages.ShowMessage(kEngineFailed, kProgramCaption, MessageIcon::Critical);
        return false;
    }
    ReadOptionSection(parts.settingsFile, parts.settings);
    parts.controller.ApplyDecodeOptions();
    parts.pet.LoadPet();
    parts.playlist.SetPlayMode(parts.settingsFile.ReadPlayMode());

    parts.random.SeedFromClock();
    parts.controller.SetStartTexts(StartTexts(VersionTitle(parts.random.NextUnit())));

    for (const std::string& name : commandNames) parts.playlist.AddEntry(LongPathOf(name));
    // The window is set up before the first track opens.
    parts.mainWindow.EnsureLoaded();
    // On the bus before the first command, whose status and track it tells.
    parts.mpris.Publish(BusNameFile(parts.scope));
    if (commandNames.empty())
        parts.RestoreLastList();
    else
        parts.controller.Next();
    parts.mainWindow.show();
    return true;
}

// The window is small and its animated boxes change several times a second
// even while nothing plays. Through shared memory, Qt's X11 back end waits for
// the X server to finish with each picture before it paints the next one; sent
// over the connection, a small picture costs less, and the player idles at a
// quarter less CPU. A user's own setting of the variable wins.
void ShareNoMemoryWithTheXServer() {
    if (!qEnvironmentVariableIsSet(kNoSharedMemoryVariable)) qputenv(kNoSharedMemoryVariable, "1");
}

// The title display's fonts are found through fontconfig, whose set-up (its
// configuration files and font caches) takes about as long to read as Qt
// takes to connect to the display. Read on a thread meanwhile, Qt finds it
// read when the main window first draws its texts.
void ReadFontSetUp() { FcInit(); }

// The paths of this run. A state folder that cannot be made, or that others
// could change, keeps nothing: no file that stands in it is read or written.
AppPaths PathsOfThisRun(const AppPaths& found) {
    const std::string unusable = MakeStateFolder(found);
    if (unusable.empty()) return found;
    std::fprintf(stderr, kStateFolderUnusable, found.stateFolder.c_str(), unusable.c_str());
    return WithoutStateFiles(found);
}

std::optional<PlayerCommand> CommandAsked(Asked asked) {
    switch (asked) {
    case Asked::kPlayPause: return PlayerCommand::kPlayPause;
    case Asked::kNext: return PlayerCommand::kNext;
    case Asked::kPrevious: return PlayerCommand::kPrevious;
    default: return std::nullopt;
    }
}

}  // namespace

int StartUp(int argc, char* argv[]) {
    const AppPaths found = RunningAppPaths();
    // Qt's own options reach QApplication through argv below.
    const std::vector<std::string> arguments = WithoutQtOptions({argv + 1, argv + argc});
    const Asked asked = WhatIsAsked(arguments);
    switch (asked) {
    case Asked::kHelp: std::fputs(HelpText(found).c_str(), stdout); return EXIT_SUCCESS;
    case Asked::kVersion: std::fputs(kVersionText, stdout); return EXIT_SUCCESS;
    case Asked::kPlay:
    case Asked::kPlayPause:
    case Asked::kNext:
    case Asked::kPrevious: break;
    }
    const AppPaths paths = PathsOfThisRun(found);
    const InstanceScope scope(paths);
    if (!scope.Notice().empty()) std::fprintf(stderr, "%s\n", scope.Notice().c_str());
    if (const std::optional<PlayerCommand> command = CommandAsked(asked))
        return RunPlayerCommand(*command, BusNameFile(scope), InstanceRunning(scope));
    RandomGenerator random;

    HoldBackExitSignals();
    const std::optional<InstanceLock> instance = ClaimInstance(paths, scope);
    if (!instance) {
        LetExitSignalsGo();
        if (CleanText(JoinedCommandLine(arguments)).empty()) return EXIT_SUCCESS;
        StderrMessageBoxes messages;
        return SendFiles(paths, scope, CommandNames(arguments, messages), random, messages);
    }

    // Only the player writes these files, so what it finds of their temporary
    // files was left by one that ended before its rename.
    for (const std::string& state :
         {paths.settingsPath, paths.petPath, paths.listPath, paths.lastListPath})
        RemoveLeftoverTemporaryFiles(state);

    std::jthread fontSetUp(ReadFontSetUp);
    engine::LoadSoundLibraryAhead();
    ShareNoMemoryWithTheXServer();
    QApplication application(argc, argv);
    if (!LoadQtTranslations(application)) std::fputs(kNoQtTranslations, stderr);
    ProgramParts parts(paths, scope, random);
    // As soon as the window exists: a signal held back since the claim
    // closes it as soon as the event loop runs.
    CloseOnExitSignals(parts.mainWindow);
    const std::vector<std::string> commandNames = CommandNames(arguments, parts.messages);
    fontSetUp.join();
    if (!StartPlayer(parts, commandNames)) return EXIT_FAILURE;
    return application.exec();
}

}  // namespace korimba
