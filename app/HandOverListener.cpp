#include "app/HandOverListener.h"

namespace korimba {

HandOverListener::HandOverListener(const InstanceScope& scope, std::function<void()> receiveFiles)
    : m_marker(scope, kListenerTitle) {
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, std::move(receiveFiles));
}

}  // namespace korimba
