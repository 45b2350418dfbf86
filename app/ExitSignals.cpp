/*
 * Turns exit signals into an ordinary window close through a socket pair: the handler writes to
 * one end, and a notifier in the Qt event loop reads the other. Signals blocked by
 * HoldBackExitSignals stay pending until CloseOnExitSignals has both ends and the handler ready.
 */
#include "app/ExitSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korimba {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_signalPipe[2] = {-1, -1};

void MaskExitSignals(int how) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kExitSignals) sigaddset(&set, signal);
    ::pthread_sigmask(how, &set, nullptr);
}

void OnExitSignal(int) {
    // A handler may call only async-signal-safe functions; write is one, Qt's are not.
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void CloseOnExitSignals(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        LetExitSignalsGo();
        return;
    }
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        // Empties the non-blocking socket, so signals that came close together give one close.
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {}
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kExitSignals) ::sigaction(signal, &action, nullptr);
    LetExitSignalsGo();
}

void HoldBackExitSignals() { MaskExitSignals(SIG_BLOCK); }

void LetExitSignalsGo() { MaskExitSignals(SIG_UNBLOCK); }

}  // namespace korimba
