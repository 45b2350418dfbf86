/*
 * Connects a repeating timer to the given callback but leaves it stopped after construction.
 */
#include "app/FrmCenter.h"

namespace korimba {

FrmCenter::FrmCenter(const InstanceScope& scope, std::function<void()> receiveFiles)
    : m_marker(scope, kFrmCenterTitle) {
    TimGetFile.setInterval(kPollMs);
    connect(&TimGetFile, &QTimer::timeout, this, std::move(receiveFiles));
}

}  // namespace korimba
