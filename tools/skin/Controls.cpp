/*
 * Draws the skin's buttons, bar pointers and playlist icon into QImages from character maps and
 * palette colours. A button cell is built in a fixed order: DrawFace lays the raised or sunken
 * face, then DrawLegend stamps the glyph over it, so the face can't hide the legend. The pointers
 * take picture and mask from one character map, which keeps the two in step. Nothing is kept
 * between calls; the tables are constant.
 */
#include "tools/skin/Controls.h"

#include <array>
#include <string_view>

#include "tools/skin/Palette.h"
#include "tools/skin/PixelArt.h"

namespace korimba::skin {

namespace {

using namespace palette;

// The rows of one map must be equally long, because CentredAt takes the width of the glyph from
// the first row alone.
constexpr std::string_view kEject[] = {"..#..", ".###.", "#####", ".....", "#####"};
constexpr std::string_view kBack[] = {"#..#..#", "#.##.##", "#######", "#.##.##", "#..#..#"};
constexpr std::string_view kPlay[] = {"##...", "####.", "#####", "####.", "##..."};
constexpr std::string_view kPause[] = {"##.##", "##.##", "##.##", "##.##", "##.##"};
constexpr std::string_view kStop[] = {"#####", "#####", "#####", "#####", "#####"};
constexpr std::string_view kNext[] = {"#..#..#", "##.##.#", "#######", "##.##.#", "#..#..#"};

struct TransportLegend {
    PixelMap glyph;
    std::string_view label;
};

// The order is that of the buttons from top to bottom, and DrawTransportButtons counts to six on
// its own. A label may use only letters that the small font has, otherwise drawing it aborts.
const std::array<TransportLegend, 6> kTransport{{
    {kEject, "OPEN"},
    {kBack, "BACK"},
    {kPlay, "PLAY"},
    {kPause, "PAUSE"},
    {kStop, "STOP"},
    {kNext, "NEXT"},
}};

constexpr std::string_view kList[] = {"#.#####", ".......", "#.#####", ".......", "#.#####"};
constexpr std::string_view kEqualizer[] = {"......#..", "..#...#..", "..#.#.#.#", "#.#.#.#.#",
                                           "#.#.#.#.#"};
constexpr std::string_view kTag[] = {"..#####", ".#....#", "#.#...#", ".#....#", "..#####"};
const std::array<PixelMap, 3> kTools{kList, kEqualizer, kTag};

constexpr std::string_view kMinimize[] = {"......", "......", "......",
                                          "......", "######", "######"};
constexpr std::string_view kShade[] = {"######", "######", "......", "......", "......", "......"};
constexpr std::string_view kClose[] = {"##..##", ".####.", "..##..", "..##..", ".####.", "##..##"};
const std::array<PixelMap, 3> kFrame{kMinimize, kShade, kClose};

QPoint CentredAt(int centreX, int top, PixelMap glyph) {
    // An odd width centres exactly: 7 columns around 9 start at 9 - 3 = 6 and end at 12. An even
    // width leans to the left.
    return {centreX - int(glyph[0].size()) / 2, top};
}

// A raised face or, pressed, a sunken one. The legend of a pressed button
// moves by push (a pixel right, and down where the face has room) and lights
// up.
void DrawFace(QImage& image, QRect face, bool pressed) {
    if (pressed) {
        Fill(image, face, kPressedFace);
        // Dark along the top and left makes the face look sunken. The opposite edges get only 30
        // percent of the light colour, here (54, 56, 90), for a faint glint.
        Bevel(image, face, kFaceDark, Mix(kPressedFace, kFaceLight, 30));
    } else {
        FillGradient(image, face, kFaceTop, kFaceBottom);
        Bevel(image, face, kFaceLight, kFaceDark);
    }
}

void DrawLegend(QImage& image, QPoint at, PixelMap glyph, bool pressed, QPoint push = {1, 1}) {
    if (pressed) {
        Stamp(image, at + push, glyph, {{'#', kAccent}});
    } else {
        // The shadow goes first, since the glyph must cover it where the two overlap.
        Stamp(image, at + QPoint(1, 1), glyph, {{'#', kFaceDark}});
        Stamp(image, at, glyph, {{'#', kGlyph}});
    }
}

}  // namespace

QImage DrawTransportButtons(bool pressed) {
    QImage image = Blank(76, 55, kInk);
    for (int k = 0; k < 6; ++k) {
        const int top = 9 * k + 1;
        const QRect face(1, top, 74, 8);
        DrawFace(image, face, pressed);
        const TransportLegend& legend = kTransport[k];
        DrawLegend(image, CentredAt(9, top + 1, legend.glyph), legend.glyph, pressed);
        // An engraved line between the symbol and its name.
        VLine(image, 17, top + 2, 5, pressed ? kFaceDark : kFaceBottom.darker(140));
        VLine(image, 18, top + 2, 5, pressed ? kPressedFace : kFaceTop.lighter(115));
        const int shift = pressed ? 1 : 0;
        // A pressed name moves onto the place of its shadow, (23, top + 2), so the shadow is left
        // out.
        if (!pressed) SmallText(image, QPoint(23, top + 2), legend.label, kFaceDark);
        SmallText(image, QPoint(22 + shift, top + 1 + shift), legend.label,
                  pressed ? kAccent : kLavender);
        // A lamp at the right end that lights while the button is held.
        const QRect lamp(67, top + 3, 4, 2);
        Fill(image, lamp, pressed ? kLedOn : kLedOff);
        Outline(image, lamp.adjusted(-1, -1, 1, 1), pressed ? kAccentDeep : kFaceDark);
    }
    return image;
}

QImage DrawToolCells() {
    QImage image = Blank(57, 14, kInk);
    for (int k = 0; k < 3; ++k)
        for (bool pressed : {false, true}) {
            const QRect cell(19 * k, pressed ? 7 : 0, 19, 7);
            DrawFace(image, cell, pressed);
            // In a cell of 7 rows the glyph already ends just above the bottom bevel, so the push
            // goes right only and keeps that edge whole. The shadow of a raised glyph does reach
            // the bevel, but has the same colour.
            DrawLegend(image, CentredAt(cell.left() + 9, cell.top() + 1, kTools[k]), kTools[k],
                       pressed, {1, 0});
        }
    return image;
}

QImage DrawFrameCells() {
    QImage image = Blank(36, 20, kInk);
    for (int k = 0; k < 3; ++k)
        for (bool pressed : {false, true}) {
            const QRect cell(12 * k, pressed ? 10 : 0, 12, 10);
            DrawFace(image, cell, pressed);
            // A 6 x 6 glyph leaves 3 columns and 2 rows free on each side, so even a pushed one
            // stays inside the bevel.
            DrawLegend(image, QPoint(cell.left() + 3, cell.top() + 2), kFrame[k], pressed);
        }
    return image;
}

namespace {

constexpr std::string_view kVolumeKnob[] = {".######.", "#hhhhhhs", "#haaaass", "#hsssssx",
                                            ".xxxxxx."};
constexpr std::string_view kBalanceKnob[] = {".###.", "#hhhs", "#hash", "#hass",
                                             "#hass", "#hass", "#ssss", ".xxx."};

// Each character of the two knob maps except '.' needs an entry here, because Stamp throws on an
// ink it can't find.
const Inks kKnobInks{
    {'#', kInk}, {'h', kGlyph}, {'a', kAccent}, {'s', kLavenderDim}, {'x', kInk},
};

// The mask is black under every pixel of the knob, white elsewhere.
QImage MaskOf(PixelMap knob) {
    QImage mask = Blank(int(knob[0].size()), int(knob.size()), kWhite);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (knob[y][x] != '.') mask.setPixelColor(x, y, kBlack);
    return mask;
}

}  // namespace

QImage DrawVolumePointer() {
    QImage image = Blank(8, 10, kWhite);
    // The white left around the knob matters: together with the white of the mask it lets the
    // background come back when the sprite is drawn.
    Stamp(image, QPoint(0, 0), kVolumeKnob, kKnobInks);
    Paste(image, QPoint(0, 5), MaskOf(kVolumeKnob));
    return image;
}

QImage DrawBalancePointer() {
    QImage image = Blank(10, 8, kWhite);
    Stamp(image, QPoint(0, 0), kBalanceKnob, kKnobInks);
    Paste(image, QPoint(5, 0), MaskOf(kBalanceKnob));
    return image;
}

QImage DrawPlaylistIcon() {
    constexpr std::string_view kNote[] = {
        "....##", "....###", "....#.##", "....#..#", "....#", "....#", "..###", ".####", ".###",
    };
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QRect sheet(5, 2, 22, 28);
    FillGradient(icon, sheet, kFaceTop, kFaceBottom);
    Outline(icon, sheet, kInk);
    Bevel(icon, sheet.adjusted(1, 1, -1, -1), kFaceLight, kFaceDark);
    for (int row = 0; row < 5; ++row) {
        const int y = 7 + row * 4;
        Fill(icon, QRect(8, y, 2, 2), kAccent);
        HLine(icon, 11, y, row % 2 ? 9 : 13, kLavender);
        HLine(icon, 11, y + 1, row % 2 ? 9 : 13, kLavenderDim);
    }
    // Stamped last, so that the note covers the track lines it crosses. Its nine rows end at row
    // 25, inside the sheet.
    Stamp(icon, QPoint(17, 17), kNote, {{'#', kAccentDeep}});
    return icon;
}

}  // namespace korimba::skin
