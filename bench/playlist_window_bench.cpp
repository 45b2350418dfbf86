// The playlist window's speed with the window open (offscreen), run by hand:
// a search adding 10,000 MP3 files from 100 folders, Load of a 10,000-line
// M3U, an exchange of two entries of a 30,000-entry list (out of view, and
// at its top, in view), a drop of 1,000 files, a drop of a folder of 10,000
// files and the changes of the list box's model it caused. Each time is the
// best of several runs, in ms, until the list has been shown.
#include <QAbstractItemModel>
#include <QApplication>
#include <QImage>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "common/RandomGenerator.h"
#include "engine_fake/ScriptedEngine.h"
#include "playlist_window/PlaylistWindow.h"
#include "tests/support/ControllerRig.h"
#include "tests/support/FileDrop.h"
#include "tests/support/RecordingWindowOpener.h"
#include "tests/support/ScriptedFileDialogs.h"

namespace {

using namespace korimba;
namespace bench = korimba::bench;
namespace fs = std::filesystem;

constexpr int kRuns = 5;

class BenchPlaylistWindow : public PlaylistWindow {
public:
    using PlaylistWindow::PlaylistWindow;
    testing::ScriptedFileDialogs dialogs;

protected:
    FileDialogs& Dialogs() override { return dialogs; }
};

// The best of the runs of work until the list is laid out and painted.
template <typename Work>
double BestShownMilliseconds(int runs, Work work) {
    return bench::BestMilliseconds(runs, [&] {
        work();
        QCoreApplication::processEvents();
    });
}

void Touch(const fs::path& path) { std::ofstream(path, std::ios::binary) << "x"; }

// The searches and Load run on the window's worker thread: until it is back.
void Finish(const PlaylistWindow& window) {
    while (window.Working()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    testing::ControllerRig rig;
    testing::RecordingWindowOpener windows;
    PlaylistDialogMemory memory{{}, rig.dir.Path()};
    const QImage icon(32, 32, QImage::Format_ARGB32);
    auto* window = new BenchPlaylistWindow({rig.playlist, rig.controller, rig.cdDrives,
                                            rig.messages, memory, rig.dir.Path(), icon, windows});
    window->show();
    QCoreApplication::processEvents();

    const fs::path tree = rig.dir / "tree";
    for (int folder = 0; folder < 100; ++folder) {
        const fs::path sub = tree / ("Album " + std::to_string(folder));
        fs::create_directories(sub);
        for (int track = 0; track < 100; ++track)
            Touch(sub / (std::to_string(track) + " - Track title.mp3"));
    }
    // The tree stands for a disc, so that the search walks every level.
    rig.cdDrives.SetDrives({tree.string() + "/"});
    rig.cdDrives.SetDiscCheck([](const std::string&) { return true; });
    const double folder = BestShownMilliseconds(kRuns, [&] {
        window->searchCdItem->trigger();  // clears the list, then walks every level
        Finish(*window);
        if (rig.playlist.Count() != 10000) std::abort();
    });

    const std::string m3u = rig.dir / "list.m3u";
    {
        std::ofstream out(m3u, std::ios::binary);
        for (int i = 0; i < 10000; ++i)
            out << "/home/user/Music/Artist " << i % 97 << "/" << i << " - Track title.mp3\r\n";
    }
    window->dialogs.answer = {m3u};
    const double load = BestShownMilliseconds(kRuns, [&] {
        window->loadListItem->trigger();
        Finish(*window);
        if (rig.playlist.Count() != 10000) std::abort();
    });

    rig.playlist.ClearList();
    for (int i = 0; i < 30000; ++i) rig.playlist.AddEntry("/home/user/Music/" + std::to_string(i));
    const double swap = BestShownMilliseconds(kRuns, [&] { rig.playlist.SwapWithNext(15000); });
    const double swapShown = BestShownMilliseconds(kRuns, [&] { rig.playlist.SwapWithNext(1); });

    std::vector<std::string> dropped;
    for (int i = 0; i < 1000; ++i) {
        dropped.push_back(rig.dir / ("dropped " + std::to_string(i) + ".mp3"));
        Touch(dropped.back());
    }
    const double drop = BestShownMilliseconds(kRuns, [&] {
        rig.playlist.ClearList();
        testing::DropFilesOn(*window->listBox->viewport(), dropped);
        if (rig.playlist.Count() != 1000) std::abort();
    });

    // A drop of one folder until the view has taken the new rows, its walk on
    // the window's worker included; the list is emptied before each run,
    // outside the time.
    const fs::path droppedFolder = rig.dir / "dropped folder";
    fs::create_directory(droppedFolder);
    for (int i = 0; i < 10000; ++i) Touch(droppedFolder / ("Track " + std::to_string(i) + ".mp3"));
    int refreshes = 0;
    const QAbstractItemModel* model = window->listBox->model();
    const auto count = [&refreshes] { ++refreshes; };
    QObject::connect(model, &QAbstractItemModel::modelReset, count);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, count);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, count);
    QObject::connect(model, &QAbstractItemModel::dataChanged, count);
    double dropFolder = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        rig.playlist.ClearList();
        QCoreApplication::processEvents();
        refreshes = 0;
        dropFolder = std::min(dropFolder, BestShownMilliseconds(1, [&] {
                                  testing::DropFilesOn(*window->listBox->viewport(),
                                                       {droppedFolder.string()});
                                  Finish(*window);  // the folder is walked on the worker
                              }));
        if (rig.playlist.Count() != 10000 || model->rowCount() != 10000) std::abort();
    }

    std::printf("folder10000_ms=%.1f\n", folder);
    std::printf("m3u10000_window_ms=%.1f\n", load);
    std::printf("swap_at30000_ms=%.3f\n", swap);
    std::printf("swap_shown_at30000_ms=%.3f\n", swapShown);
    std::printf("drop1000_ms=%.1f\n", drop);
    std::printf("drop_folder10000_ms=%.1f\n", dropFolder);
    std::printf("drop_folder10000_refreshes=%d\n", refreshes);
    delete window;
    return 0;
}
