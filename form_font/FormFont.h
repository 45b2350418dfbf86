#pragma once

#include <QFont>
#include <QStringList>

namespace korimba {

// The font of the dialogs' forms: "ＭＳ Ｐゴシック" where it exists, else its
// free proportional twin; sizes in pixels at 96 dpi (9 points are 12 pixels,
// 8.25 points 11).
inline const QStringList kFormFontFamilies{"ＭＳ Ｐゴシック", "IPAPGothic"};
constexpr int kFormPixels = 12;
constexpr int kSmallPixels = 11;

inline QFont FormFont(int pixels = kFormPixels) {
    QFont font;
    font.setFamilies(kFormFontFamilies);
    font.setPixelSize(pixels);
    return font;
}

}  // namespace korimba
