#pragma once

#include <QApplication>

namespace korimba::testing {

// Widgets need one QApplication per test program; the first test that asks
// makes it, on the offscreen platform unless another one is asked for, and
// with screens of ratio device pixels per logical pixel. CTest runs every
// case in a process of its own, so a case may ask for a ratio of its own;
// see HasRatio.
inline void NeedWidgets(double ratio = 1) {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (ratio != 1) qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    static int argc = 1;
    static char name[] = "korimba-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics (the test input devices) go first at
    // exit and would be deleted twice.
    new QApplication(argc, argv);
}

// Whether the screens have the ratio a case asked for: not when the cases of
// a program run in one process and an earlier one asked for another.
inline bool HasRatio(double ratio) { return qApp->devicePixelRatio() == ratio; }

}  // namespace korimba::testing
