// How soon a command over the session bus takes effect: the player runs
// offscreen on a bus of its own, and each round calls PlayPause and reads
// PlaybackStatus until it has changed.
//   mpris_bench PROGRAM TRACK [ROUNDS]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "bench/PlayerRun.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kBusName = "org.mpris.MediaPlayer2.korimba";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr int kDefaultRounds = 21;

// Asks for the property through the standard Properties interface and waits up to 2000 ms for the
// answer. An error, a timeout or a reply without arguments comes back as an empty string, so this
// can be polled before the player is on the bus: an empty string is just not "Playing" yet.
QString Status(QDBusConnection& bus) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kBusName, kPath, "org.freedesktop.DBus.Properties", "Get");
    get << QString(kPlayer) << QString("PlaybackStatus");
    const QDBusMessage reply = bus.call(get, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // Get wraps the value in a D-Bus variant, so it is unwrapped once before it is read as text.
    return reply.arguments().front().value<QDBusVariant>().variant().toString();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: mpris_bench PROGRAM TRACK [ROUNDS]\n", stderr);
        return 2;
    }
    // Text that is no number reads as 0 and is raised to 1, so the median has at least one time.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : kDefaultRounds;
    QCoreApplication application(argc, argv);
    const korimba::testing::SessionBus daemon;
    if (!daemon.Running()) {
        std::fputs("dbus-daemon did not start\n", stderr);
        return 1;
    }
    korimba::testing::TempDir dir;
    fs::copy_file(argv[1], dir / "korimba");
    fs::create_directory(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    const pid_t player = korimba::bench::Spawn(
        {dir / "korimba", argv[2]},
        {"DBUS_SESSION_BUS_ADDRESS=" + daemon.Address(), "XDG_RUNTIME_DIR=" + dir / "run",
         "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy"});

    // Connected by address, since the private bus is named only in the environment handed to the
    // player, not in this process's own.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(daemon.Address()), "bench");
    // "Playing" shows both that the player answers on the bus and that the track has started, so
    // the first PlayPause has a state to leave.
    if (!korimba::bench::WaitUntil([&] { return Status(bus) == "Playing"; }, Clock::now() + 10s)) {
        std::fputs("the player did not come up playing on the bus\n", stderr);
        korimba::bench::Stop(player);
        return 1;
    }
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const QString before = Status(bus);
        const auto start = Clock::now();
        bus.call(QDBusMessage::createMethodCall(kBusName, kPath, kPlayer, "PlayPause"),
                 QDBus::Block, 2000);
        // Polls without sleeping, so a time is only as fine as one Status round trip. A round in
        // which nothing changes ends after 2 s and stays in the figures as about 2000 ms.
        while (Status(bus) == before && Clock::now() - start < 2s) {}
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Lies outside the measured time.
        std::this_thread::sleep_for(50ms);
    }
    korimba::bench::Stop(player);
    std::printf("mpris_command_ms=%.2f\n", korimba::bench::Median(times));
    return 0;
}
