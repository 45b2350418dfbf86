#pragma once

#include <QApplication>

namespace korimba::testing {

// Widgets need one QApplication per test program; the first test that asks
// makes it, on the offscreen platform unless another one is asked for.
inline void NeedWidgets() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "korimba-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (the test input devices) go first at
    // exit and would be deleted twice.
    new QApplication(argc, argv);
}

}  // namespace korimba::testing
