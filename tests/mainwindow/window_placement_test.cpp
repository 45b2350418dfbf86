#include "mainwindow/WindowPlacement.h"

#include <gtest/gtest.h>

namespace korimba {
namespace {

TEST(ClampWindowEdge, AtLeastHalfTheWindowStaysOnScreen) {
    struct Row {
        int edge, expected;
    };
    // A 224 pixel wide window on a 1024 pixel wide screen.
    for (const Row& row : {Row{-113, 0}, Row{-112, -112}, Row{-224, 0}, Row{0, 0}, Row{500, 500},
                           Row{912, 912}, Row{913, 800}, Row{5000, 800}})
        EXPECT_EQ(ClampWindowEdge(row.edge, 224, 1024), row.expected) << row.edge;
}

TEST(ClampWindowEdgeToDesktop, AWindowOnASecondScreenComesBackThere) {
    struct Row {
        int edge, desktopStart, desktopSize, expected;
    };
    // Two 3840 pixel wide screens side by side; then a second screen left of
    // the first, so the desktop starts at -1920.
    for (const Row& row :
         {Row{7000, 0, 7680, 7000}, Row{7569, 0, 7680, 7456}, Row{-113, 0, 7680, 0},
          Row{500, 0, 1024, 500}, Row{-1500, -1920, 3840, -1500}, Row{-2100, -1920, 3840, -1920}})
        EXPECT_EQ(ClampWindowEdgeToDesktop(row.edge, 224, row.desktopStart, row.desktopSize),
                  row.expected)
            << row.edge << " on " << row.desktopStart << "+" << row.desktopSize;
}

}  // namespace
}  // namespace korimba
