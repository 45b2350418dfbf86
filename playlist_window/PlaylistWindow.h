#pragma once

#include <QWidget>

#include <array>
#include <string>
#include <vector>

#include "dialogs/QtFileDialogs.h"
#include "playback/PlaybackController.h"
#include "playlist/CdDrives.h"
#include "playlist/Playlist.h"
#include "playlist_window/PlaylistListModel.h"
#include "playlist_worker/PlaylistWorker.h"
#include "window_opener/WindowOpener.h"

class QAction;
class QImage;
class QListView;
class QMenuBar;

namespace korimba {

// What the playlist window's dialogs remember from one opening to the next.
struct PlaylistDialogMemory {
    std::string listFilePath;      // the playlist file last loaded or saved; empty at start
    std::string searchFolderPath;  // the folder last searched; the program's folder at start
};

// The playlist window: the list of paths and the commands that edit it, load
// and save it, choose the play mode and fill it from a folder or the CD. It
// keeps no copy of the list: every change goes through the playlist, which
// tells the list box's model while the window is open. Made on each show,
// destroyed when closed.
class PlaylistWindow : public QWidget {
public:
    struct Parts {
        Playlist& playlist;
        PlaybackController& controller;
        const CdDriveList& cdDrives;
        MessageBoxes& messages;
        PlaylistDialogMemory& memory;
        std::string programFolder;
        const QImage& icon;
        WindowOpener& windows;  // the tag editor
        int scale = 1;          // times its designed size, its fonts and menus too
    };

    static constexpr int kClientWidth = 473;
    static constexpr int kClientHeight = 232;  // below the menu bar
    static constexpr int kMinimumWidth = 175;
    static constexpr int kMinimumHeight = 96;
    static constexpr int kBottomStrip = 15;

    explicit PlaylistWindow(Parts parts);
    // Drawn at another scale from now on, as it stands.
    void Rescale(int scale);
    ~PlaylistWindow() override;

    // The dropped files appended one by one, shown as one change; nothing
    // starts playing.
    void DropFiles(const std::vector<std::string>& paths);
    // While a folder or CD search or a Load runs on the worker thread: the
    // commands that change the list are disabled and the pointer is busy.
    bool Working() const { return m_worker.Busy(); }

    QMenuBar* menuBar;
    QListView* listBox;
    QAction *newListItem, *loadListItem, *saveListItem, *closeItem;
    QAction *addFileItem, *deleteEntryItem, *editTagItem;
    std::array<QAction*, 3> playModeItems{};
    QAction *searchFolderItem, *searchCdItem;
    QAction *moveUpItem, *moveDownItem;

protected:
    // The dialogs of this window; tests answer them instead.
    virtual FileDialogs& Dialogs() { return m_dialogs; }

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void Load();
    void Unload();
    void MarkPlayMode();
    void SetPlayMode(int mode);
    // 1-based index of the selected entry; 0 when none is selected.
    int SelectedIndex() const;
    // Selects the first item showing path, as setting the list box's text does.
    void SelectByText(const std::string& path);

    void AddOneFile();
    void DeleteSelected();
    void EditSelectedTag();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void NewList();
    void LoadList();
    std::vector<std::string> ArrivedSince(const std::vector<PlaylistEntry>& before) const;
    void SaveList();
    void PlaySelected();
    void SearchChosenFolder();
    void SearchCd();
    void RunSearch(const std::string& start, int levels);
    void StartWork(PlaylistWorker::Job job);
    void ShowWorking(bool working);

    Parts m;
    int m_scale;
    QtFileDialogs m_dialogs;
    PlaylistListModel m_model;
    PlaylistWorker m_worker;
};

}  // namespace korimba
