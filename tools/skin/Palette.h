#pragma once

#include <QColor>

// One palette for the whole skin: blue-grey indigo metal around dark
// displays, so the display's lavender text (190, 190, 220) sits at home and
// the blue spectrum bars are the brightest thing on it.
namespace korimba::skin::palette {

constexpr QColor kInk(8, 8, 20);            // outlines and the outer border
constexpr QColor kBodyTop(58, 60, 98);      // window body, top of its gradient
constexpr QColor kBodyBottom(34, 35, 64);   // window body, bottom
constexpr QColor kBodyLight(96, 100, 146);  // raised edges
constexpr QColor kBodyDark(18, 18, 36);     // shaded edges, engraved lines
constexpr QColor kWell(12, 13, 30);         // displays and tracks
constexpr QColor kWellLight(28, 30, 58);    // unlit marks inside displays
constexpr QColor kFaceTop(72, 76, 118);     // button faces, top
constexpr QColor kFaceBottom(46, 48, 82);   // button faces, bottom
constexpr QColor kFaceLight(118, 122, 170);
constexpr QColor kFaceDark(22, 22, 42);
constexpr QColor kPressedFace(26, 28, 56);
constexpr QColor kLavender(190, 190, 220);  // the display's text colour
constexpr QColor kLavenderDim(124, 126, 170);
constexpr QColor kGlyph(226, 228, 248);   // legends on raised buttons
constexpr QColor kAccent(130, 186, 255);  // legends of pressed buttons
constexpr QColor kAccentDeep(52, 88, 210);
constexpr QColor kLedOff(30, 32, 60);
constexpr QColor kLedOn(180, 220, 255);
constexpr QColor kWhite(255, 255, 255);
constexpr QColor kBlack(0, 0, 0);

}  // namespace korimba::skin::palette
