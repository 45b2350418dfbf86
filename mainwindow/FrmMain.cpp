/*
 * Runs the player's main window from first use to exit. The playback side's calls pass through
 * EnsureLoaded, so whichever comes first sets up the engine and places the window. From then on
 * Timer drives TrackEndWatch, which polls the controller and moves the playlist on, while
 * DrawTitle stores a position for the next paint. Closing the window saves the settings and the
 * pet, shuts the engine down and ends the process.
 */
#include "mainwindow/FrmMain.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

#include "mainwindow/WindowPlacement.h"

namespace korimba {

namespace {

constexpr int kTrackWatchMs = 1000;
constexpr int kSpectrumTickMs = 150;
const QColor kTitleColour(190, 190, 220);
const QColor kBackground(40, 40, 56);

// Minutes are not carried into hours: 3725 seconds gives "62:05".
QString Clock(std::int32_t seconds) {
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

int PixelsOf(std::int32_t twips) {
    return static_cast<int>(std::nearbyint(twips / double(kTwipsPerPixel)));
}

}  // namespace

FrmMain::FrmMain(Parts parts) : m(std::move(parts)) {
    setWindowTitle(QStringLiteral("KORIMBA"));
    Timer.setInterval(kTrackWatchMs);
    connect(&Timer, &QTimer::timeout, this, [this] { TrackEndWatch(); });
}

void FrmMain::EnsureLoaded() {
    if (m_loaded) return;
    // Set before the set-up runs, so a view call that arrives during it returns at once instead of
    // starting it again.
    m_loaded = true;
    WindowSetUp();
}

// The order of these steps is part of the design: the engine reports the
// stopped state before the flags are set, and the window is placed and
// rolled up only after everything it shows is ready.
void FrmMain::WindowSetUp() {
    m.controller.RefreshDisplay(false);
    m.engine.getWaveOutSupport();

    m.controller.SetupGuard = true;
    std::int32_t left = 0, right = 0;
    m.engine.getVolume(&left, &right);
    // With IsStopped true and HasTrack false, TrackEndWatch cannot move on to a next track before
    // one has been opened.
    m.controller.IsStopped = true;
    m.controller.SetupGuard = false;
    m.controller.HasTrack = false;

    m.engine.getVersion();
    m.engine.setEqualizer(nullptr);
    TimeView.setInterval(kSpectrumTickMs);
    m.engine.setFftWindow(4);
    m.engine.setKaraokeUse(1);
    m.engine.useAtMarkTag(1);
    m.engine.setLyricsNextAdjustTime(1000);
    m.engine.quickSeek(1);
    m.controller.RefreshDisplay(false);

    PlaceWindow();
    m.enableHandOver();
    // Must follow PlaceWindow, which fixes the full height and would undo the rolled-up one.
    if (m.settingsFile.ReadWindowShade()) ShadeAtStart();
}

void FrmMain::PlaceWindow() {
    setFixedSize(kWidth, kHeight);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Shown outside the screen first, so the window does not flash up at a wrong place before the
    // saved one is read and clamped.
    move(-kWidth, -kHeight);
    show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int x = PixelsOf(m.settingsFile.ReadLeft(-kWidth * kTwipsPerPixel));
    const int y = PixelsOf(m.settingsFile.ReadTop(-kHeight * kTwipsPerPixel));
    move(ClampWindowEdge(x, kWidth, screen.width()), ClampWindowEdge(y, kHeight, screen.height()));
}

void FrmMain::ShadeAtStart() {
    IsShaded = true;
    setFixedHeight(kShadedAtStartHeight);
    TimeView.stop();
}

void FrmMain::TrackEndWatch() {
    const std::int32_t state = m.controller.RefreshDisplay(true);
    // The pet grows on every tick that finds the engine stopped. Moving on also needs a track and
    // IsStopped still false, which tells a track that ran out from a player already marked as
    // stopped.
    if (state == kStateStopped) m.pet.GrowPet();
    if (!m.controller.IsStopped && m.controller.HasTrack && state == kStateStopped)
        m.playlist.PlayNext(m.controller);
}

void FrmMain::ExitProgram() {
    // Everything to be kept is written before endProcess, which saves nothing more. The position
    // goes out in twips, the unit PlaceWindow reads back.
    m.settingsFile.WriteLeft(double(x()) * kTwipsPerPixel);
    m.settingsFile.WriteTop(double(y()) * kTwipsPerPixel);
    m.settingsFile.WriteWindowShade(IsShaded);
    m.settingsFile.WritePlayMode(m.playlist.playMode);
    m.pet.SavePet();
    m.engine.stop();
    m.engine.free();
    m.endProcess();
}

void FrmMain::SetTrackTimerEnabled(bool enabled) {
    EnsureLoaded();
    // Starting a running QTimer restarts its interval, so the next tick comes a full second after
    // the latest call.
    if (enabled) Timer.start();
    else Timer.stop();
}

void FrmMain::SetTimeViewEnabled(bool enabled) {
    EnsureLoaded();
    if (enabled) TimeView.start();
    else TimeView.stop();
}

// The plain display is cheap to repaint whole, partial refresh or not.
void FrmMain::DrawTitle(std::int32_t position, bool /*partial*/) {
    EnsureLoaded();
    m_shownPosition = position;
    update();
}

// No wave is drawn here, but the call still counts as first use and sets the window up.
void FrmMain::ClearWave() { EnsureLoaded(); }

void FrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    ExitProgram();
}

// A plain display of the track until the skin draws it: the two text
// lines, the times and the stream facts.
void FrmMain::paintEvent(QPaintEvent*) {
    const TrackInfo& info = m.controller.trackInfo;
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(kTitleColour);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const int w = width() - 8;
    // The text starts at row 14, so a window rolled up to 14 pixels (rows 0 to 13) shows only the
    // background.
    painter.drawText(QRect(4, 14, w, 16), Qt::AlignLeft, QString::fromStdString(info.UpperLine));
    painter.drawText(QRect(4, 32, w, 16), Qt::AlignLeft, QString::fromStdString(info.LowerLine));
    painter.drawText(QRect(4, 52, w, 16), Qt::AlignLeft,
                     Clock(m_shownPosition) + " / " + Clock(info.TrackLength));
    painter.drawText(QRect(4, 72, w, 16), Qt::AlignLeft,
                     QString::fromStdString(info.BitRateText + "  " + info.SampleRateText + "  " +
                                            info.ChannelText));
}

void FrmMain::mousePressEvent(QMouseEvent* event) {
    // Without a caption the window has nothing else to be dragged by; windowHandle() is null until
    // the native window exists.
    if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
}

}  // namespace korimba
