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

}  // namespace
}  // namespace korimba
