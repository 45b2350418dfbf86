#pragma once

#include <QFont>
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
// its widgets, and the fonts of its popup menus. Everything is taken before
// anything changes, so that no inherited font is enlarged twice.
inline void ScaleForm(QWidget& form, int factor) {
    if (factor == 1) return;
    struct Change {
        QWidget* widget;
        std::optional<QRect> place;  // none for a popup of the form's
        std::optional<QFont> font;
    };
    std::vector<Change> changes;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        const bool popup = widget->isWindow();
        const bool ownFont = popup || widget->testAttribute(Qt::WA_SetFont);
        changes.push_back(
            {widget,
             popup ? std::nullopt
                   : std::optional<QRect>(QRect(widget->pos() * factor, widget->size() * factor)),
             ownFont ? std::optional<QFont>(widget->font()) : std::nullopt});
    }
    const QSize minimum = form.minimumSize() * factor;
    const QSize maximum = form.maximumSize();
    const QSize size = form.size() * factor;
    form.setFont(ScaledFont(form.font(), factor));
    for (const Change& change : changes) {
        if (change.font) change.widget->setFont(ScaledFont(*change.font, factor));
        if (change.place) change.widget->setGeometry(*change.place);
    }
    form.setMaximumSize(
        maximum.width() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : maximum.width() * factor,
        maximum.height() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : maximum.height() * factor);
    form.setMinimumSize(minimum);
    form.resize(size);
}

}  // namespace korimba
