#include "skin_layout/SkinScale.h"

#include <gtest/gtest.h>

namespace korimba {
namespace {

TEST(SkinScale, AScreenGetsItsRatioRoundedWithinTheScalesOffered) {
    const std::pair<double, int> rows[] = {{0.5, 1}, {1, 1},   {1.25, 1}, {1.5, 2}, {1.75, 2},
                                           {2, 2},   {2.5, 3}, {3, 3},    {4, 3}};
    for (const auto& [ratio, scale] : rows) EXPECT_EQ(SkinScale::ForRatio(ratio), scale) << ratio;
}

struct Row {
    int scale;
    double ratio;
    QSize window;     // logical size of the 224 x 100 skin
    QRect box;        // logical pixels showing the skin's rectangle 15, 17, 67 x 24
    QPointF logical;  // a mouse position
    QPoint skin;      // the skin pixel under it
};

TEST(SkinScale, LogicalPixelsAndSkinPixelsMeet) {
    const Row rows[] = {
        {1, 1, {224, 100}, {15, 17, 67, 24}, {20.5, 30}, {20, 30}},
        {2, 1, {448, 200}, {30, 34, 134, 48}, {41, 61}, {20, 30}},
        {3, 1, {672, 300}, {45, 51, 201, 72}, {62.9, 90}, {20, 30}},
        {2, 2, {224, 100}, {15, 17, 67, 24}, {20.5, 30}, {20, 30}},
        {1, 2, {112, 50}, {7, 8, 34, 13}, {10.25, 15}, {20, 30}},
        {3, 2, {336, 150}, {22, 25, 101, 37}, {30, 45}, {20, 30}},
        // A ratio that does not divide the skin: the window is rounded up.
        {1, 3, {75, 34}, {5, 5, 23, 9}, {20 / 3.0, 10}, {20, 30}},
        {2, 1.5, {299, 134}, {20, 22, 90, 33}, {80 / 3.0, 40}, {20, 30}},
    };
    for (const Row& row : rows) {
        const SkinScale mapping(row.scale, row.ratio);
        const std::string label =
            "scale " + std::to_string(row.scale) + " ratio " + std::to_string(row.ratio);
        EXPECT_EQ(mapping.LogicalSize({224, 100}), row.window) << label;
        EXPECT_EQ(mapping.LogicalRect({15, 17, 67, 24}), row.box) << label;
        EXPECT_EQ(mapping.SkinPoint(row.logical), row.skin) << label;
        // The skin pixels a box's logical pixels touch hold the box.
        EXPECT_TRUE(mapping.SkinRect(row.box).contains(QRect(15, 17, 67, 24))) << label;
    }
}

// Every skin pixel's first logical position maps back to it: the mouse
// meets the pixel it is on at every scale.
TEST(SkinScale, EveryDevicePixelLandsOnTheSkinPixelItShows) {
    for (const int scale : {1, 2, 3})
        for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            const SkinScale mapping(scale, ratio);
            for (int device = 0; device < 224 * scale; ++device)
                ASSERT_EQ(mapping.SkinPoint({device / ratio, 0}).x(), device / scale)
                    << "scale " << scale << " ratio " << ratio << " device pixel " << device;
        }
}

}  // namespace
}  // namespace korimba
