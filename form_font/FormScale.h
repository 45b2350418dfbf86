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

// The font factor times as large, in the unit it was given in.
inline QFont ScaledFont(QFont font, int factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() * factor);
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// Enlarges a form laid out at its designed size factor times: its size and
// limits, the place of every widget on it, every font set on it or on one of
// its widgets, and the fonts and widths of its popup menus (the style's
// margins beside a menu item's text grow with the font, the width a menu asks
// for does not). Everything is taken before anything changes, so that no
// inherited font is enlarged twice.
inline void ScaleForm(QWidget& form, int factor) {
    if (factor == 1) return;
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
        changes.push_back(
            {widget,
             popup ? std::nullopt
                   : std::optional<QRect>(QRect(widget->pos() * factor, widget->size() * factor)),
             ownFont ? std::optional<QFont>(widget->font()) : std::nullopt,
             qobject_cast<QMenu*>(widget) ? widget->sizeHint().width() : 0});
    }
    const QSize minimum = form.minimumSize() * factor;
    const QSize maximum = form.maximumSize();
    const QSize size = form.size() * factor;
    form.setFont(ScaledFont(form.font(), factor));
    for (const Change& change : changes) {
        if (change.font) change.widget->setFont(ScaledFont(*change.font, factor));
        if (change.place) change.widget->setGeometry(*change.place);
        if (change.menuWidth > 0) change.widget->setMinimumWidth(change.menuWidth * factor);
    }
    form.setMaximumSize(
        maximum.width() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : maximum.width() * factor,
        maximum.height() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : maximum.height() * factor);
    form.setMinimumSize(minimum);
    form.resize(size);
}

}  // namespace korimba
