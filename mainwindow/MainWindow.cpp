#include "mainwindow/MainWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "common/TextHelpers.h"
#include "dialogs/DroppedFiles.h"
#include "mainwindow/MainKeys.h"
#include "mainwindow/MainWindowAccessible.h"
#include "mainwindow/WindowPlacement.h"
#include "playlist/PlaylistBatch.h"
#include "skin_layout/SkinLayout.h"

namespace korimba {

namespace {

constexpr int kTrackWatchMs = 1000;
constexpr int kSpectrumTickMs = 150;
const QColor kWindowColour(192, 192, 192);

int PixelsOf(std::int32_t twips) {
    return static_cast<int>(std::nearbyint(twips / double(kTwipsPerPixel)));
}

// A compositor of Wayland places windows itself: a program can neither
// move its window nor learn where it stands.
bool SystemPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A button panel sees every press and release in its box, of any mouse
// button, and is shown again after each.
template <typename Panel>
void RoutePanel(SkinBox& box, Panel& panel, const RunAction& run) {
    box.onPress = [&box, &panel](QPoint at) {
        panel.MouseDown(at.x(), at.y());
        box.Repaint();
    };
    box.onRelease = [&box, &panel, run](QPoint at) {
        panel.MouseUp(at.x(), at.y(), run);
        box.Repaint();
    };
}

}  // namespace

MainWindow::MainWindow(Parts parts)
    : SkinWindow(parts.skin.background, kWindowColour),
      m(std::move(parts)),
      m_dialogs(this, m.programFolder),
      m_spectrumBox(*this, kSpectrumBox, false),
      m_slimeBox(*this, kSlimeBox, false),
      m_titleBox(*this, kTitleBox, false),
      m_transportBox(*this, kTransportBox, true),
      m_toolBox(*this, kToolBox, true),
      m_frameBox(*this, kFrameBox, true),
      m_volumeBox(*this, kVolumeBox, true),
      m_balanceBox(*this, kBalanceBox, true) {
    InstallMainWindowAccessibility();
    // The buttons' names show while the pointer rests on them, whichever
    // window has the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(QStringLiteral("KORIMBA"));
    setWindowIcon(QIcon(QPixmap::fromImage(m.skin.icon)));
    setAcceptDrops(true);
    trackTimer.setInterval(kTrackWatchMs);
    connect(&trackTimer, &QTimer::timeout, this, [this] { m.controller.WatchTrackEnd(); });
    connect(&spectrumTimer, &QTimer::timeout, this, [this] { SpectrumTick(); });
    m_presenter.onSight = [this] { CatchUpWave(); };
    m_menu = std::make_unique<MainMenu>(MenuActions());
    ScaleChanged();
}

MainWindow::~MainWindow() { m.engine.SetEndNotice({}); }

void MainWindow::EnsureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    WindowSetUp();
}

// The order of these steps matters: the engine reports the
// stopped state before the flags are set, and the window is placed and
// rolled up only after everything it shows is ready.
void MainWindow::WindowSetUp() {
    PrepareControls();
    m.controller.Refresh();
    m_tool->DrawToolPanel();
    m_frame->DrawFramePanel();
    m.engine.GetWaveOutSupport();

    m.controller.WithSetupGuard([this] { m_bars->ReadStartValues(); });

    m.engine.GetVersion();
    m.engine.SetEqualizer(nullptr);
    spectrumTimer.setInterval(kSpectrumTickMs);
    m.engine.SetFftWindow(4);
    m.engine.SetKaraokeUse(1);
    m.engine.UseAtMarkTag(1);
    m.engine.SetLyricsNextAdjustTime(1000);
    m.engine.QuickSeek(1);
    m.engine.SetEndNotice([this] { QueueTrackEndWatch(); });
    m.controller.Refresh();

    if (const std::optional<int> scale = m.settingsFile.ReadScale()) ChooseScale(*scale);
    PlaceWindow();
    m.enableHandOver();
    if (m.settingsFile.ReadWindowShade()) ShadeAtStart();
}

// The back buffers and the controls that draw into them.
void MainWindow::PrepareControls() {
    const Skin& skin = m.skin;
    m_title.emplace(m_shownTrack, skin.titleBox);
    m_wave.emplace(
        m.engine, m.controller, m.random,
        WaveDisplay::Pictures{skin.spectrumBox, skin.slimeBox, skin.barColours, skin.slimeSheet});
    m_bars.emplace(m.engine, m.controller,
                   VolumeBars::Pictures{skin.volumeTrack, skin.volumePointer, skin.balanceTrack,
                                        skin.balancePointer});
    m_transport.emplace(skin.transportButtons, skin.pressedTransportButtons);
    m_tool.emplace(skin.toolButtons);
    m_frame.emplace(skin.frameButtons);
    ConnectBoxes();
}

void MainWindow::ConnectBoxes() {
    m_spectrumBox.Show(m_wave->SpectrumImage());
    m_slimeBox.Show(m_wave->SlimeImage());
    m_titleBox.Show(m_title->TitleImage());
    m_transportBox.Show(m_transport->TransportImage());
    m_toolBox.Show(m_tool->ToolImage());
    m_frameBox.Show(m_frame->FrameImage());
    m_volumeBox.Show(m_bars->VolumeImage());
    m_balanceBox.Show(m_bars->BalanceImage());

    const RunAction run = [this](PanelAction action) { RunPanelAction(action); };
    RoutePanel(m_transportBox, *m_transport, run);
    RoutePanel(m_toolBox, *m_tool, run);
    RoutePanel(m_frameBox, *m_frame, run);
    m_frameBox.onPaint = [this] { m_frame->DrawFramePanel(); };
    // A paint after ticks that nobody saw, such as the one that unrolls the
    // window: the pictures catch up first, and a changed box that this paint
    // leaves out is painted next.
    const auto catchUp = [this] {
        const WaveBoxes changed = m_wave->DrawBoxes();
        if (changed.spectrumBox) m_spectrumBox.Repaint();
        if (changed.slimeBox) m_slimeBox.Repaint();
    };
    m_spectrumBox.onPaint = catchUp;
    m_slimeBox.onPaint = catchUp;
    m_volumeBox.onPress = [this](QPoint) { m_bars->VolumeMouseDown(); };
    m_volumeBox.onMove = [this](QPoint at) {
        if (m_bars->VolumeMouseMove(at.x(), at.y())) VolumeBarDrawn();
    };
    m_volumeBox.onRelease = [this](QPoint at) {
        if (m_bars->VolumeMouseUp(at.x(), at.y())) VolumeBarDrawn();
    };
    m_balanceBox.onPress = [this](QPoint) { m_bars->BalanceMouseDown(); };
    m_balanceBox.onMove = [this](QPoint at) {
        if (m_bars->BalanceMouseMove(at.x(), at.y())) BalanceBarDrawn();
    };
    m_balanceBox.onRelease = [this](QPoint at) {
        if (m_bars->BalanceMouseUp(at.x(), at.y())) BalanceBarDrawn();
    };
}

void MainWindow::VolumeBarDrawn() {
    m_volumeBox.Repaint();
    TellShownChanged(*this, ControlShows::Volume);
    if (m_volumeMoved) m_volumeMoved();
}

void MainWindow::BalanceBarDrawn() {
    m_balanceBox.Repaint();
    TellShownChanged(*this, ControlShows::Balance);
}

void MainWindow::MoveVolumeBar(int volume) {
    EnsureLoaded();
    SetVolume(volume);
}

void MainWindow::BringForward() {
    if (IsShaded) ToggleShade();
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::RunPanelAction(PanelAction action) {
    switch (action) {
    case PanelAction::Open: m.controller.OpenFiles(m_dialogs); break;
    case PanelAction::Back: m.controller.Previous(); break;
    case PanelAction::Play: m.controller.Play(); break;
    case PanelAction::Pause: m.controller.Pause(); break;
    case PanelAction::Stop: m.controller.Stop(); break;
    case PanelAction::Next: m.controller.Next(); break;
    case PanelAction::Minimize: showMinimized(); break;
    case PanelAction::Shade: ToggleShade(); break;
    case PanelAction::Close: close(); break;
    case PanelAction::Playlist: ShowPlayListWindow(); break;
    case PanelAction::Equalizer: ShowEqualizerWindow(nullptr); break;
    case PanelAction::TagEditor: ShowTagEditor(m.controller.CurrentPath()); break;
    case PanelAction::None: break;
    }
}

void MainWindow::SetVolume(int volume) {
    m_bars->SetVolume(volume);
    VolumeBarDrawn();
}

void MainWindow::SetBalance(int balance) {
    m_bars->SetBalance(balance);
    BalanceBarDrawn();
}

QString MainWindow::ControlText(const MainControl& control) const {
    if (control.role == ControlRole::Slider) return QString::number(ControlValue(control));
    return TrackText(control.shows, m_shownTrack);
}

int MainWindow::ControlValue(const MainControl& control) const {
    if (!m_bars) return 0;
    if (control.shows == ControlShows::Volume) return m_bars->Volume;
    if (control.shows == ControlShows::Balance) return m_bars->Balance;
    return 0;
}

void MainWindow::SetControlValue(const MainControl& control, int value) {
    if (!m_bars) return;
    if (control.shows == ControlShows::Volume) SetVolume(value);
    if (control.shows == ControlShows::Balance) SetBalance(value);
}

void MainWindow::PressControl(const MainControl& control) {
    if (m_loaded) RunPanelAction(control.action);
}

QRect MainWindow::ControlOnScreen(const MainControl& control) const {
    const QRect place = LogicalRectOf(control.place);
    return {mapToGlobal(place.topLeft()), place.size()};
}

bool MainWindow::ControlSeen(const MainControl& control) const {
    return isVisible() && QRect(QPoint(0, 0), SkinSize()).contains(control.place);
}

void MainWindow::ShowPlayListWindow() { m.windows.ShowPlayList(); }
void MainWindow::ShowEqualizerWindow(QWidget* owner) { m.windows.ShowEqualizer(owner); }
void MainWindow::ShowTagEditor(const std::string& path) { m.windows.OpenTagEditor(path); }
void MainWindow::ShowSettingsWindow() { m.windows.ShowSettings(*this); }

MainMenu::Actions MainWindow::MenuActions() {
    MainMenu::Actions actions;
    actions.load = [this] { LoadOneFile(); };
    actions.play = [this] { m.controller.Play(); };
    actions.pause = [this] { m.controller.Pause(); };
    actions.stop = [this] { m.controller.Stop(); };
    actions.next = [this] { m.controller.Next(); };
    // Stepping back like the BACK button is what a user expects here.
    actions.back = [this] { m.controller.Previous(); };
    actions.exit = [this] { close(); };
    actions.playListWindow = [this] { ShowPlayListWindow(); };
    actions.equalizerWindow = [this] { ShowEqualizerWindow(this); };
    actions.option = [this] { ShowSettingsWindow(); };
    actions.version = [this] { m.windows.ShowAbout(*this); };
    actions.scale = [this](int scale) {
        ChooseScale(scale);
        m.settingsFile.WriteScale(Scale());
    };
    return actions;
}

// The menu's Load: one file replaces the whole playlist.
void MainWindow::LoadOneFile() {
    const std::optional<std::string> chosen =
        m_dialogs.AskOpenFile(m.controller.CurrentPath(), kOpenFilesFilter);
    if (!chosen) return;
    const std::string& path = *chosen;
    m.controller.SetCurrentPath(path);
    if (!FileExists(path)) return;
    m.playlist.ClearList();
    m.playlist.AddEntry(path);
    m.controller.OpenTrack(path);
}

// Places are desktop positions (logical pixels), the same at every scale of
// the skin; the window's size on the desktop keeps half of it in view.
void MainWindow::PlaceWindow() {
    SetSkinSize({kWidth, kHeight});
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    move(-width(), -height());
    show();
    // All screens together, so a window saved on a second screen comes back there.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const int x = PixelsOf(m.settingsFile.ReadLeft(-width() * kTwipsPerPixel));
    const int y = PixelsOf(m.settingsFile.ReadTop(-height() * kTwipsPerPixel));
    move(ClampWindowEdgeToDesktop(x, width(), desktop.left(), desktop.width()),
         ClampWindowEdgeToDesktop(y, height(), desktop.top(), desktop.height()));
}

void MainWindow::ShadeAtStart() {
    IsShaded = true;
    SetSkinHeight(kShadedAtStartHeight);
    spectrumTimer.stop();
}

void MainWindow::ToggleShade() {
    if (IsShaded) {
        SetSkinHeight(kHeight);
        spectrumTimer.start();
        IsShaded = false;
    } else {
        SetSkinHeight(kShadedHeight);
        spectrumTimer.stop();
        IsShaded = true;
    }
}

void MainWindow::DropFiles(const std::vector<std::string>& paths) {
    m.batches.Cancel();
    if (!NeedsCollecting(paths)) {
        ReplaceListWith(CollectBatch(paths));
        return;
    }
    m.batches.Start([this, paths](const std::atomic<bool>& stop) {
        auto batch = std::make_shared<const CollectedBatch>(CollectBatch(paths, &stop));
        return std::function<void()>([this, batch] { ReplaceListWith(*batch); });
    });
}

void MainWindow::ReplaceListWith(const CollectedBatch& batch) {
    m.playlist.ClearList();
    m.playlist.AddCollectedBatch(batch);
    m.controller.OpenTrack(m.playlist.StartPath());
}

void MainWindow::SpectrumTick() {
    if (!m_wave) return;
    if (!WaveSeen()) {
        m_wave->SpectrumStep();
        return;
    }
    PresentWave(m_wave->SpectrumTick());
}

// A rolled-up window shows neither box.
bool MainWindow::WaveSeen() const { return !IsShaded && m_presenter.WindowSeen(); }

void MainWindow::CatchUpWave() {
    if (m_wave && WaveSeen()) PresentWave(m_wave->DrawBoxes());
}

void MainWindow::PresentWave(WaveBoxes changed) {
    if (changed.spectrumBox) PresentBox(m_spectrumBox, m_wave->SpectrumImage());
    if (changed.slimeBox) PresentBox(m_slimeBox, m_wave->SlimeImage());
}

void MainWindow::PresentBox(SkinBox& box, const QImage& image) { m_presenter.Show(box, image); }

// Runs on the engine's thread: the controller hears of it on this window's,
// without waiting for the next tick of the watch.
void MainWindow::QueueTrackEndWatch() {
    QMetaObject::invokeMethod(
        this, [this] { m.controller.TrackEndNoticed(); }, Qt::QueuedConnection);
}

// Where the system places the window, the place it was given is unknown and
// the saved one stays for a desktop that lets it be restored.
void MainWindow::ExitProgram() {
    MainSection main;
    main.windowShade = IsShaded;
    main.playMode = m.playlist.PlayMode();
    if (!SystemPlacesWindows())
        main.position = {double(x()) * kTwipsPerPixel, double(y()) * kTwipsPerPixel};
    m.settingsFile.WriteMainSection(main);
    m.pet.SavePet();
    if (m.keepLastList) m.keepLastList();
    m.engine.Stop();
    m.engine.Free();
    m.endProcess();
}

// The effects in the order the command caused them; none of them runs the
// event loop, so the order within a snapshot is all that matters.
void MainWindow::Show(const PlaybackSnapshot& snapshot) {
    EnsureLoaded();
    if (snapshot.clearWave) m_spectrumBox.Repaint(m_wave->ClearWave());
    if (snapshot.trackWatch) {
        if (*snapshot.trackWatch)
            trackTimer.start();
        else
            trackTimer.stop();
    }
    if (snapshot.startSpectrum) spectrumTimer.start();
    if (snapshot.drawTitle) {
        m_shownTrack = snapshot.track;
        m_titleBox.Repaint(m_title->DrawTitle(m_shownTrack.TrackPosition, snapshot.timeOnly));
        TellShownChanged(*this, ControlShows::Time);
        if (!snapshot.timeOnly) {
            TellShownChanged(*this, ControlShows::Title);
            TellShownChanged(*this, ControlShows::StreamFacts);
        }
    }
}

bool MainWindow::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return SkinWindow::event(event);
    ShowToolTip(static_cast<const QHelpEvent&>(*event));
    return true;
}

// Qt asks once the pointer has rested on the window for its usual delay.
void MainWindow::ShowToolTip(const QHelpEvent& help) {
    const MainControl* control = ToolTipControlAt(SkinPointAt(help.pos()));
    if (!control || !ControlSeen(*control)) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(help.globalPos(), QString::fromUtf8(control->name), this,
                       LogicalRectOf(control->place));
}

// A held key repeats only the volume's steps: a held play key plays once.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const KeyCommand command = CommandOfKey(event->key(), event->modifiers());
    if (!m_loaded || command == KeyCommand{}) {
        SkinWindow::keyPressEvent(event);
        return;
    }
    if (command.menu)
        m_menu->topMenu.popup(mapToGlobal(rect().center()));
    else if (command.volumeStep != 0)
        SetVolume(m_bars->Volume + command.volumeStep);
    else if (!event->isAutoRepeat())
        RunPanelAction(command.action);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    ExitProgram();
}

// Presses anywhere but on a panel or a bar: the right button opens the
// menu, any other drags the window once the mouse moves with it held. A
// move started on the press itself would outlive a press and release of
// the same instant (a tap): the system would then carry the window with
// the pointer until the next click, and swallow that click.
void MainWindow::BackgroundPress(QMouseEvent& event) {
    if (event.button() == Qt::RightButton) {
        m_menu->topMenu.popup(event.globalPosition().toPoint());
        return;
    }
    m_dragPending = true;
}

void MainWindow::BackgroundMove(QMouseEvent& event) {
    if (!m_dragPending || event.buttons() == Qt::NoButton) return;
    m_dragPending = false;
    StartWindowDrag();
}

void MainWindow::BackgroundRelease(QMouseEvent&) { m_dragPending = false; }

void MainWindow::StartWindowDrag() {
    if (windowHandle()) windowHandle()->startSystemMove();
}

void MainWindow::BackgroundDoubleClick(QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) ToggleShade();
}

// The forms and menus are drawn by Qt at the screen's ratio already; a larger
// scale chosen for the skin enlarges them by what the ratio leaves.
void MainWindow::ScaleChanged() {
    m_menu->MarkScale(Scale());
    const int factor = std::max(1, Scale() / SkinScale::ForRatio(devicePixelRatioF()));
    m.windows.ScaleWindows(factor);
    m_menu->ScaleMenus(factor);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(*event); }

void MainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = TakeDroppedFiles(*event);
    if (!paths.empty()) DropFiles(paths);
}

}  // namespace korimba
