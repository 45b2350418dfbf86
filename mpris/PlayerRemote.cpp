/*
 * Sends one command to a running player and turns the outcome into an exit status.
 * RunPlayerCommand first checks the name file and whether a session bus can be reached, and only
 * then sets up Qt and makes a single blocking call. Each refusal prints its reason to standard
 * error.
 */
#include "mpris/PlayerRemote.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/FileIo.h"
#include "mpris/MprisService.h"

namespace korimba {

namespace {

constexpr int kCallTimeoutMs = 5000;
constexpr const char* kNoPlayer = "korimba: 動いているプレーヤーがありません\n";
constexpr const char* kNoBus = "korimba: セッションバスがないため、プレーヤーに伝えられません\n";
constexpr const char* kNotAnswered = "korimba: プレーヤーが答えません: %s\n";

}  // namespace

const char* MethodOf(PlayerCommand command) {
    switch (command) {
    case PlayerCommand::kPlayPause: return "PlayPause";
    case PlayerCommand::kNext: return "Next";
    case PlayerCommand::kPrevious: return "Previous";
    }
    return "";
}

int RunPlayerCommand(PlayerCommand command, const std::string& nameFile, bool playerRuns) {
    const std::optional<std::string> name = ReadWholeFile(nameFile);
    // A name in the file does not prove that its player still runs, so playerRuns must hold as
    // well.
    if (!playerRuns || !name || name->empty()) {
        std::fputs(kNoPlayer, stderr);
        return EXIT_FAILURE;
    }
    if (!SessionBusAvailable(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                             std::getenv("XDG_RUNTIME_DIR"))) {
        std::fputs(kNoBus, stderr);
        return EXIT_FAILURE;
    }
    // QCoreApplication keeps references to argc and argv, so both are locals declared before it
    // and outlive it.
    int argc = 1;
    char program[] = "korimba";
    char* argv[] = {program, nullptr};
    const QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs(kNoBus, stderr);
        return EXIT_FAILURE;
    }
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QString::fromStdString(*name), "/org/mpris/MediaPlayer2",
                                       "org.mpris.MediaPlayer2.Player", MethodOf(command)),
        QDBus::Block, kCallTimeoutMs);
    // A timeout comes back as an error message too, so whatever is not a plain reply counts as
    // failure.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, kNotAnswered, reply.errorMessage().toLocal8Bit().constData());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace korimba
