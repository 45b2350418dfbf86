/*
 * Calls the receiving callbacks from the event loop, on a repeating timer and, given a descriptor,
 * whenever that becomes readable.
 */
#include "app/HandOverListener.h"

namespace korimba {

HandOverListener::HandOverListener(const InstanceScope& scope, int watchFd,
                                   std::function<void()> receiveFiles,
                                   std::function<void()> receiveChanges)
    : m_marker(scope, kListenerTitle) {
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, std::move(receiveFiles));
    if (watchFd < 0) return;
    m_watch.emplace(watchFd, QSocketNotifier::Read);
    // A QSocketNotifier starts enabled, so without this it could call receiveChanges before
    // StartPolling.
    m_watch->setEnabled(false);
    connect(&*m_watch, &QSocketNotifier::activated, this, std::move(receiveChanges));
}

void HandOverListener::StartPolling() {
    m_poll.start();
    if (m_watch) m_watch->setEnabled(true);
}

}  // namespace korimba
