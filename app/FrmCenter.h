#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

#include "app/InstanceScope.h"
#include "app/TitleMarker.h"

namespace korimba {

// The hidden receiver of the running player: while it exists, second
// instances find this process by its title "RADAZ3CENTER"; its timer
// TimGetFile picks up the files they hand over, once a second.
class FrmCenter : public QObject {
public:
    static constexpr int kPollMs = 1000;

    FrmCenter(const InstanceScope& scope, std::function<void()> receiveFiles);

    // Off until the main window's set-up switches it on.
    QTimer TimGetFile;

private:
    TitleMarker m_marker;
};

}  // namespace korimba
