#include "app/StartUp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/AppPaths.h"
#include "app/CommandLine.h"
#include "app/ExitSignals.h"
#include "app/HandOver.h"
#include "app/HandOverListener.h"
#include "app/Help.h"
#include "app/InstanceLock.h"
#include "app/InstanceScope.h"
#include "app/VersionTitle.h"
#include "common/FileIo.h"
#include "common/RandomGenerator.h"
#include "common/TextHelpers.h"
#include "dialogs/QtMessageBoxes.h"
#include "dialogs/QtTranslations.h"
#include "engine/Vbmp3Engine.h"
#include "equalizer/EqualizerState.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Skin.h"
#include "pet/PetKeeper.h"
#include "playback/OpenWorker.h"
#include "playback/PlaybackController.h"
#include "playlist/CdDrives.h"
#include "playlist/Playlist.h"
#include "settings/SettingsFile.h"
#include "windows/SecondaryWindows.h"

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

// Everything the running player owns, each record once for the process.
// Members are built in this order, each after everything it is handed; the
// main window is only set up when first needed. The controller and the main
// window need each other: the window is handed to the controller once it
// exists.
struct Player {
    Player(const AppPaths& appPaths, const InstanceScope& instanceScope, RandomGenerator& generator)
        : paths(appPaths), scope(instanceScope), random(generator) {
        controller.ShowOn(mainWindow);
        controller.OnTrackHeard([this](const HeardTrack& heard) {
            pet.GrowPet(heard.trackLength, heard.bitRateText, heard.loudCount);
        });
    }

    const AppPaths& paths;
    const InstanceScope& scope;
    RandomGenerator& random;
    SettingsFile settingsFile{paths.settingsPath};
    Settings settings;
    Playlist playlist{random};
    CdDriveList cdDrives;
    engine::Vbmp3Engine engine;
    QtMessageBoxes messages;
    QtQuestions questions;
    const Skin& skin = LoadSkin();
    PetKeeper pet{{paths.petPath, random}};
    OpenWorker opens;
    PlaybackController controller{
        {engine, playlist, settings, settingsFile, cdDrives, messages, opens}};
    HandOverReceiver receiver{paths, scope};
    HandOverListener listener{scope,
                              [this] { controller.PlayEntry(receiver.ReceiveFiles(playlist)); }};
    EqualizerState equalizer;
    SecondaryWindows windows{{playlist, controller, cdDrives, messages, pet.petState, random, skin,
                              paths.folder, settings, settingsFile, questions, engine, equalizer}};
    MainWindow mainWindow{{engine, controller, playlist, settingsFile, pet, random, skin,
                           paths.folder, windows, [this] { listener.StartPolling(); },
                           EndProcessNow}};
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
bool StartPlayer(Player& player, const std::vector<std::string>& commandNames) {
    DetectCdDrives(player.cdDrives, kCdromInfo, kMounts, kFstab);

    player.engine.Init();
    if (player.engine.GetLastErrorNo() == kErrNotInitialised) {
        player.messages.ShowMessage(kEngineFailed, kProgramCaption, MessageIcon::Critical);
        return false;
    }
    ReadOptionSection(player.settingsFile, player.settings);
    player.controller.ApplyDecodeOptions();
    player.pet.LoadPet();
    player.playlist.SetPlayMode(player.settingsFile.ReadPlayMode());

    player.random.SeedFromClock();
    player.controller.SetStartTexts(StartTexts(VersionTitle(player.random.NextUnit())));

    for (const std::string& name : commandNames) player.playlist.AddEntry(LongPathOf(name));
    // The window is set up before the first track opens.
    player.mainWindow.EnsureLoaded();
    if (!commandNames.empty()) player.controller.Next();
    player.mainWindow.show();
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

// The paths of this run. A state folder that cannot be made, or that others
// could change, keeps nothing: no file that stands in it is read or written.
AppPaths PathsOfThisRun(const AppPaths& found) {
    const std::string unusable = MakeStateFolder(found);
    if (unusable.empty()) return found;
    std::fprintf(stderr, kStateFolderUnusable, found.stateFolder.c_str(), unusable.c_str());
    return WithoutStateFiles(found);
}

}  // namespace

int StartUp(int argc, char* argv[]) {
    const AppPaths found = RunningAppPaths();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (AsksForHelp(arguments)) {
        std::fputs(HelpText(found).c_str(), stdout);
        return EXIT_SUCCESS;
    }
    const AppPaths paths = PathsOfThisRun(found);
    const InstanceScope scope(paths);
    if (!scope.Notice().empty()) std::fprintf(stderr, "%s\n", scope.Notice().c_str());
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
    for (const std::string& state : {paths.settingsPath, paths.petPath, paths.listPath})
        RemoveLeftoverTemporaryFiles(state);

    ShareNoMemoryWithTheXServer();
    QApplication application(argc, argv);
    if (!LoadQtTranslations(application)) std::fputs(kNoQtTranslations, stderr);
    Player player(paths, scope, random);
    // As soon as the window exists: a signal held back since the claim
    // closes it as soon as the event loop runs.
    CloseOnExitSignals(player.mainWindow);
    const std::vector<std::string> commandNames = CommandNames(arguments, player.messages);
    if (!StartPlayer(player, commandNames)) return EXIT_FAILURE;
    return application.exec();
}

}  // namespace korimba
