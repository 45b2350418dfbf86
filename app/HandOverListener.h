#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <optional>

#include "handover/InstanceScope.h"
#include "handover/TitleMarker.h"

namespace korimba {

// The running player's side of the hand-over as other processes see it:
// while it exists, second instances find this process by its title
// "RADAZ3CENTER"; once started, its timer picks up the files they hand
// over, once a second, and changes on the watch's descriptor wake it at
// once in between.
class HandOverListener : public QObject {
public:
    static constexpr int kPollMs = 1000;

    // watchFd is the receiver's watch (-1 for none); receiveChanges reads it.
    HandOverListener(const InstanceScope& scope, int watchFd, std::function<void()> receiveFiles,
                     std::function<void()> receiveChanges);

    // The timer and the watch are off until the main window's set-up starts
    // them. Changes that came before wake the listener at once.
    void StartPolling();

private:
    QTimer m_poll;
    std::optional<QSocketNotifier> m_watch;
    TitleMarker m_marker;
};

}  // namespace korimba
