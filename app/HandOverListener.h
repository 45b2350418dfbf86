#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include "handover/InstanceScope.h"
#include "handover/TitleMarker.h"

namespace korimba {

// The running player's side of the hand-over as other processes see it:
// while it exists, second instances find this process by its title
// "RADAZ3CENTER"; once started, its timer picks up the files they hand
// over, once a second.
class HandOverListener : public QObject {
public:
    static constexpr int kPollMs = 1000;

    HandOverListener(const InstanceScope& scope, std::function<void()> receiveFiles);

    // The timer is off until the main window's set-up starts it.
    void StartPolling() { m_poll.start(); }

private:
    QTimer m_poll;
    TitleMarker m_marker;
};

}  // namespace korimba
