#pragma once

#include <QFont>
#include <QMenu>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace korimba {

// How many times its designed size each form, its fonts and the popup menus
// are drawn: the scale chosen for the main window over what the screen's own
// ratio already gives. Whole numbers only, so that text and lines stay as
// sharp as the skin.
class FormScale {
public:
    static constexpr int kSmallest = 1;
    static constexpr int kLargest = 3;

    int Factor() const { return m_factor; }
    void SetFactor(int factor) { m_factor = std::clamp(factor, kSmallest, kLargest); }

private:
    int m_factor = kSmallest;
};

// The font to / from times as large, in the unit it was given in.
inline QFont ScaledFont(QFont font, int to, int from = 1) {
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * to / from);
    else
        font.setPointSizeF(font.pointSizeF() * to / from);
    return font;
}

// Takes a form drawn at scale from (first its designed size, 1) to scale to:
// its size and limits, the place of every widget on it, every font set on it
// or on one of its widgets, and the fonts and widths of its popup menus (the
// style's margins beside a menu item's text grow with the font, the width a
// menu asks for does not). Everything is taken before anything changes, so
// that no inherited font is changed twice. Every length at scale from is a
// multiple of from, so none is rounded.
inline void ScaleForm(QWidget& form, int to, int from = 1) {
    if (to == from) return;
    const auto scaled = [to, from](int length) { return length * to / from; };
    const auto scaledSize = [&scaled](QSize size) {
        return QSize(size.width() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(size.width()),
                     size.height() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scaled(size.height()));
    };
    struct Change {
        QWidget* widget;
        std::optional<QRect> place;  // none for a popup of the form's
        std::optional<QFont> font;
        int menuWidth;  // a popup menu's, else 0
    };
    std::vector<Change> changes;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const bool popup = widget->isWindow();
        const bool ownFont = popup || widget->testAttribute(Qt::WA_SetFont);
        const QRect place = widget->geometry();
        changes.push_back(
            {widget,
             popup ? std::nullopt
                   : std::optional<QRect>(QRect(scaled(place.x()), scaled(place.y()),
                                                scaled(place.width()), scaled(place.height()))),
             ownFont ? std::optional<QFont>(widget->font()) : std::nullopt,
             qobject_cast<QMenu*>(widget) ? widget->sizeHint().width() : 0});
    }
    const QSize minimum = scaledSize(form.minimumSize());
    const QSize maximum = scaledSize(form.maximumSize());
    const QSize size = scaledSize(form.size());
    form.setFont(ScaledFont(form.font(), to, from));
    for (const Change& change : changes) {
        if (change.font) change.widget->setFont(ScaledFont(*change.font, to, from));
        if (change.place) change.widget->setGeometry(*change.place);
        if (change.menuWidth > 0) change.widget->setMinimumWidth(scaled(change.menuWidth));
    }
    // Limits that grow first, so that the new ones never cross the old.
    if (to > from) {
        form.setMaximumSize(maximum);
        form.setMinimumSize(minimum);
    } else {
        form.setMinimumSize(minimum);
        form.setMaximumSize(maximum);
    }
    form.resize(size);
}

}  // namespace korimba
