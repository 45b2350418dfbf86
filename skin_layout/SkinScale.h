#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace korimba {

// The skinned window is drawn at a whole number of screen pixels per pixel
// of its skin, so that every pixel stays a sharp square. The toolkit places
// widgets in logical pixels of ratio device pixels each; this converts
// between those and the skin's own pixels, in which all the window's
// behaviour is written.
class SkinScale {
public:
    static constexpr int kSmallest = 1;
    static constexpr int kLargest = 3;

    // The scale that suits a screen: its ratio rounded, within the scales offered.
    static int ForRatio(double ratio) {
        return std::clamp(int(std::lround(ratio)), kSmallest, kLargest);
    }

    // scale: device pixels per skin pixel; ratio: device pixels per logical one.
    SkinScale(int scale, double ratio) : m_scale(scale), m_ratio(ratio > 0 ? ratio : 1) {}

    // Logical pixels per skin pixel.
    double Unit() const { return m_scale / m_ratio; }

    // The logical size that holds a skin of this size; rounded up where the
    // ratio does not divide it, the window then being a device pixel or two larger.
    QSize LogicalSize(QSize skin) const {
        return {int(std::ceil(skin.width() * Unit() - kTolerance)),
                int(std::ceil(skin.height() * Unit() - kTolerance))};
    }
    // Every logical pixel that shows part of the skin's rectangle.
    QRect LogicalRect(const QRect& skin) const {
        const double unit = Unit();
        return QRectF(skin.x() * unit, skin.y() * unit, skin.width() * unit, skin.height() * unit)
            .toAlignedRect();
    }
    // The skin pixel under a logical position, such as the mouse's.
    QPoint SkinPoint(const QPointF& logical) const {
        return {int(std::floor(ToSkin(logical.x()) + kTolerance)),
                int(std::floor(ToSkin(logical.y()) + kTolerance))};
    }
    // Every skin pixel that a logical rectangle touches.
    QRect SkinRect(const QRect& logical) const {
        const QPoint first = SkinPoint(logical.topLeft());
        const QPoint end(int(std::ceil(ToSkin(logical.x() + logical.width()) - kTolerance)),
                         int(std::ceil(ToSkin(logical.y() + logical.height()) - kTolerance)));
        return QRect(first, end - QPoint(1, 1));
    }

private:
    // Device pixels are whole numbers: a tolerance keeps a logical position
    // that lies on a skin pixel's edge, and so a ratio such as 1.25 that has
    // no exact binary form, from rounding to the pixel beside.
    static constexpr double kTolerance = 1e-6;

    double ToSkin(double logical) const { return logical * m_ratio / m_scale; }

    int m_scale;
    double m_ratio;
};

}  // namespace korimba
