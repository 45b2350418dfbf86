#include "skinned_controls/TitleDisplay.h"

namespace korimba {

namespace {

enum Alignment { kLeft = 0, kCentre = 1, kRight = 2 };

struct Line {
    QRect rect;
    int points;
    int alignment;
    int stretch;      // percent of the face's normal width
    int wordSpacing;  // pixels added to each space
};

// The lines of the box, top to bottom. The time and the stream facts are
// set narrow: so that "44 kHz" and "VBR形式" fit their small rectangles, and
// so that the centred elapsed time stands inside the digits rectangle that
// the one-second refresh copies (its spaces widened to push it right).
constexpr Line kTimeLine{{2, 5, 113, 20}, 10, kCentre, 85, 2};
constexpr Line kUpperLine{{2, 18, 113, 12}, 9, kCentre, 100, 0};
constexpr Line kLowerLine{{2, 30, 113, 12}, 9, kCentre, 100, 0};
constexpr Line kBitRateLine{{1, 42, 39, 10}, 8, kRight, 85, 0};
constexpr Line kSampleRateLine{{44, 42, 33, 10}, 8, kRight, 85, 0};
constexpr Line kChannelLine{{78, 42, 42, 10}, 8, kCentre, 85, 0};

constexpr QRect kBox{0, 0, 118, 52};
// Where the elapsed time stands when the time line is centred.
constexpr QRect kTimeDigits{18, 5, 32, 12};
const QColor kTextColour(190, 190, 220);

void DrawLine(RasterSurface& surface, const Line& line, const QString& text) {
    QFont font = SkinFont(line.points);
    font.setStretch(line.stretch);
    font.setWordSpacing(line.wordSpacing);
    surface.SetFont(font);
    DrawTextBox(surface, line.rect.left(), line.rect.top(), text, line.alignment, line.rect.width(),
                line.rect.height());
}

void DrawLine(RasterSurface& surface, const Line& line, const std::string& text) {
    DrawLine(surface, line, QString::fromStdString(text));
}

}  // namespace

QString TimeText(std::int32_t s) {
    // Minutes are two digits glued together, so that 100 minutes read 100.
    return QString::number(s / 600) + QString::number(s / 60 % 10) + ':' +
           QString::number(s % 60 / 10) + QString::number(s % 60 % 10);
}

TitleDisplay::TitleDisplay(const TrackInfo& trackInfo, const QImage& picture)
    : m_trackInfo(trackInfo), m_titleBox(picture), m_titleBack(picture) {
    m_titleBack.SetTextColour(kTextColour);
}

QRect TitleDisplay::DrawTitle(std::int32_t position, bool partial) {
    m_titleBack.Clear();
    DrawLine(m_titleBack, kTimeLine,
             TimeText(position) + " / " + TimeText(m_trackInfo.TrackLength));
    DrawLine(m_titleBack, kUpperLine, m_trackInfo.UpperLine);
    DrawLine(m_titleBack, kLowerLine, m_trackInfo.LowerLine);
    DrawLine(m_titleBack, kBitRateLine, m_trackInfo.BitRateText);
    DrawLine(m_titleBack, kSampleRateLine, m_trackInfo.SampleRateText);
    DrawLine(m_titleBack, kChannelLine, m_trackInfo.ChannelText);
    return partial ? PresentTimeDigits() : PresentTitle();
}

QRect TitleDisplay::PresentTitle() {
    return m_titleBox.BitBlt(kBox.x(), kBox.y(), kBox.width(), kBox.height(), m_titleBack, kBox.x(),
                             kBox.y(), RasterOp::SRCCOPY);
}

QRect TitleDisplay::PresentTimeDigits() {
    return m_titleBox.BitBlt(kTimeDigits.x(), kTimeDigits.y(), kTimeDigits.width(),
                             kTimeDigits.height(), m_titleBack, kTimeDigits.x(), kTimeDigits.y(),
                             RasterOp::SRCCOPY);
}

}  // namespace korimba
