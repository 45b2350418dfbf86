#pragma once

#include <QFont>
#include <QStringList>

namespace korimba {

// The font of the dialogs' forms: "ＭＳ Ｐゴシック" where it exists, else its
// free proportional twin; sizes in pixels at 96 dpi. The forms' boxes were
// drawn for a font 12 pixels high from top to bottom: the twin at 12 pixels
// stands 13 high and runs a twelfth wider, so the forms take it at 11
// (8.25 points), in which every caption fits its box.
inline const QStringList kFormFontFamilies{"ＭＳ Ｐゴシック", "IPAPGothic"};
constexpr int kFormPixels = 11;
constexpr int kSmallPixels = 11;

inline QFont FormFont(int pixels = kFormPixels) {
    QFont font;
    font.setFamilies(kFormFontFamilies);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace korimba
