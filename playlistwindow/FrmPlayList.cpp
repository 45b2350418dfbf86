/*
 * Shows the playlist in its own window and turns menu picks, keys, double clicks and dropped files
 * into calls on the playlist and the playback controller. Edits never touch the list box's rows
 * directly: they go to the playlist, whose notices reach m_model, which updates the view. Load
 * attaches the model as observer; Unload and the destructor detach it. Commands work on the
 * selected entry's 1-based index, with 0 for none, while the view counts rows from 0. Loading and
 * searching run on the calling thread, so the window waits for them.
 */
#include "playlistwindow/FrmPlayList.h"

#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMenuBar>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/TextHelpers.h"
#include "dialogs/DroppedFiles.h"
#include "playlist/FolderSearch.h"
#include "playlist/PlaylistFile.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "ﾌﾟﾚｲﾘｽﾄ";
constexpr const char* kPlaylistFilter = "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*";
constexpr const char* kPlaylistExtension = "m3u";
constexpr const char* kBrowseTitle = "フォルダを選択してください";
constexpr const char* kLoadFailed = "プレイリストを読めませんでした";
constexpr const char* kSaveFailed = "プレイリストを保存できませんでした";
// Indexed by play mode, as are kModeKeys and mnuPm; the three must keep the same length and order.
constexpr const char* kModeCaptions[] = {"りすと", "らんだむ", "りぴーと"};
constexpr Qt::Key kModeKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3};

QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The dialogs and the model are built from m, not from parts, which has been moved from by then; m
// must therefore be initialised before them.
FrmPlayList::FrmPlayList(Parts parts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m(std::move(parts)),
      m_dialogs(this, m.programFolder),
      m_model(m.playlist) {
    // Closing deletes the window, so it has to be created with new and no pointer to it may be
    // used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(kCaption));
    setWindowIcon(QIcon(QPixmap::fromImage(m.icon)));
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    menuBar = new QMenuBar(this);
    // Keeps the bar inside the window on every platform, since resizeEvent places it and the
    // height below counts it.
    menuBar->setNativeMenuBar(false);
    BuildMenus();

    LiPlayList = new QListView(this);
    LiPlayList->setModel(&m_model);
    LiPlayList->setUniformItemSizes(true);
    LiPlayList->setSelectionMode(QAbstractItemView::SingleSelection);
    LiPlayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LiPlayList->viewport()->setAcceptDrops(true);
    // Two filters are needed: key presses arrive at the list box itself, drags and drops at its
    // viewport.
    LiPlayList->installEventFilter(this);
    LiPlayList->viewport()->installEventFilter(this);
    connect(LiPlayList, &QListView::doubleClicked, this, [this] { PlaySelected(); });

    // The menu bar and the list box must exist before this, because the resize event lays out
    // both.
    resize(kClientWidth, menuBar->sizeHint().height() + kClientHeight);
    Load();
}

// Covers a window destroyed without being closed. The playlist is held by reference and would
// otherwise go on notifying m_model after it is gone.
FrmPlayList::~FrmPlayList() { m.playlist.SetObserver(nullptr); }

void FrmPlayList::BuildMenus() {
    QMenu* list = menuBar->addMenu(Text("ﾘｽﾄ(&L)"));
    mnuNew = list->addAction(Text("新規(&N)"), this, [this] { NewList(); });
    mnuLoad = list->addAction(Text("ﾛｰﾄﾞ(&L)"), this, [this] { LoadList(); });
    mnuSave = list->addAction(Text("ｾｰﾌﾞ(&S)"), this, [this] { SaveList(); });
    list->addSeparator();
    mnuExit = list->addAction(Text("閉じる(&X)"), this, [this] { close(); });

    QMenu* edit = menuBar->addMenu(Text("編集(&E)"));
    mnuAdd = edit->addAction(Text("追加(&A)"), this, [this] { AddOneFile(); });
    mnuDel = edit->addAction(Text("削除(&D)"), this, [this] { DeleteSelected(); });
    mnuID3 = edit->addAction(Text("ID3タグ編集(&I)"), this, [this] { EditSelectedTag(); });

    QMenu* mode = menuBar->addMenu(Text("モード(&P)"));
    for (int index = 0; index < int(mnuPm.size()); ++index) {
        // index is captured by value, so each item keeps its own mode: F1 sets 0, F2 sets 1, F3
        // sets 2.
        mnuPm[index] = mode->addAction(Text(kModeCaptions[index]), this,
                                       [this, index] { SetPlayMode(index); });
        mnuPm[index]->setCheckable(true);
        mnuPm[index]->setShortcut(kModeKeys[index]);
    }

    QMenu* special = menuBar->addMenu(Text("特殊(&S)"));
    mnuFolder = special->addAction(Text("ﾌｫﾙﾀﾞ検索(&F)"), this, [this] { SearchChosenFolder(); });
    mnuCD = special->addAction(Text("CD検索(&C)"), this, [this] { SearchCd(); });

    mnuMovUp = menuBar->addAction(Text("▲"), this, [this] { MoveSelectedUp(); });
    mnuMovDown = menuBar->addAction(Text("▼"), this, [this] { MoveSelectedDown(); });
}

// The list box follows the playlist's changes while the window is open.
void FrmPlayList::Load() {
    // m_model takes its row count when constructed, so the playlist must not change between that
    // and this call, or the two counts drift apart.
    m.playlist.SetObserver(&m_model);
    MarkPlayMode();
}

// The searches change the current folder; the program's own is restored
// when the window goes.
void FrmPlayList::Unload() {
    m.playlist.SetObserver(nullptr);
    std::error_code ignored;  // when the program's folder itself has gone, the current one stays
    std::filesystem::current_path(m.programFolder, ignored);
}

void FrmPlayList::MarkPlayMode() {
    for (QAction* item : mnuPm) item->setChecked(false);
    const int mode = m.playlist.PlayMode();
    // A mode outside the menu's range leaves every item unchecked.
    if (mode >= 0 && mode < int(mnuPm.size())) mnuPm[mode]->setChecked(true);
}

// Takes effect at the next step through the list; saved at exit.
void FrmPlayList::SetPlayMode(int mode) {
    m.playlist.SetPlayMode(static_cast<std::int16_t>(mode));
    // Qt toggles a checkable item when it is picked, so choosing the current mode again would
    // leave it unchecked without this. It also clears the previous mode's mark, as the items are
    // in no exclusive group.
    MarkPlayMode();
}

int FrmPlayList::SelectedIndex() const {
    const QModelIndexList selected = LiPlayList->selectionModel()->selectedIndexes();
    // Row 0 is entry 1. Single selection mode means front() is the whole selection.
    return selected.isEmpty() ? 0 : selected.front().row() + 1;
}

void FrmPlayList::SelectByText(const std::string& path) {
    const int index = m.playlist.FindEntry(path);
    // The lookup goes by path, not position, so among equal paths the entry FindEntry reports is
    // selected. A result of 0 leaves the selection alone.
    if (index > 0) LiPlayList->setCurrentIndex(m_model.index(index - 1));
}

void FrmPlayList::DropFiles(const std::vector<std::string>& paths) {
    // Holds the additions together until the end of the scope, so the view gets one change instead
    // of one for each file.
    const Playlist::ChangeBatch batch(m.playlist);
    for (const std::string& path : paths) m.playlist.AddEntry(path);
}

// Adds one file without opening it; the dialog starts at the current track,
// and the choice becomes the current path as with the main window's Open.
void FrmPlayList::AddOneFile() {
    const std::optional<std::string> chosen =
        Dialogs().AskOpenFile(m.controller.CurrentPath(), kOpenFilesFilter);
    if (!chosen) return;
    const std::string& path = *chosen;
    m.controller.SetCurrentPath(path);
    if (path.empty() || !FileExists(path)) return;
    m.playlist.AddEntry(path);
}

// The entry that moves into the deleted one's place is selected, or the new
// last one, so that repeated presses remove consecutive entries.
void FrmPlayList::DeleteSelected() {
    int index = SelectedIndex();
    if (index == 0) return;
    m.playlist.RemoveEntry(index);
    // With 5 entries, deleting entry 2 keeps index 2, the former entry 3; deleting entry 5 lowers
    // the index to 4. Deleting the sole entry gives 0, and nothing is selected.
    if (index > m.playlist.Count()) index = m.playlist.Count();
    if (index >= 1) SelectByText(m.playlist.PathAt(index));
}

void FrmPlayList::EditSelectedTag() {
    const int index = SelectedIndex();
    if (index != 0) m.windows.OpenTagEditor(m.playlist.PathAt(index));
}

void FrmPlayList::MoveSelectedUp() {
    const int index = SelectedIndex();
    if (index <= 1) return;
    // Moving entry 4 up swaps entries 3 and 4, after which its path is read back at 3 and selected
    // there.
    m.playlist.SwapWithNext(index - 1);
    SelectByText(m.playlist.PathAt(index - 1));
}

void FrmPlayList::MoveSelectedDown() {
    // The last entry has no next one to swap with, and 0 means no selection.
    const int index = SelectedIndex();
    if (index == 0 || index >= m.playlist.Count()) return;
    m.playlist.SwapWithNext(index);
    SelectByText(m.playlist.PathAt(index + 1));
}

void FrmPlayList::NewList() { m.playlist.ClearList(); }

// Replaces the list; what plays goes on playing. A file that is there but
// cannot be read is reported and the list kept, rather than emptied.
void FrmPlayList::LoadList() {
    const std::optional<std::string> chosen =
        Dialogs().AskOpenFile(m.memory.listFilePath, kPlaylistFilter);
    if (!chosen) return;
    // Stored before the file is tried, so the next dialog starts from this choice even if the read
    // fails.
    m.memory.listFilePath = *chosen;
    const std::string& path = m.memory.listFilePath;
    // A path that does not exist passes this check and goes on to the clearing below.
    if (FileExists(path) && ::access(path.c_str(), R_OK) != 0) {
        m.messages.ShowMessage(std::string(kLoadFailed) + "\n" + path, kProgramCaption,
                               MessageIcon::Exclamation);
        return;
    }
    // Spans both the clearing and the reading, so the model sees a single reset rather than an
    // emptied list followed by insertions.
    const Playlist::ChangeBatch batch(m.playlist);
    m.playlist.ClearList();
    ReadPlaylistFile(m.playlist, path);
}

void FrmPlayList::SaveList() {
    const std::optional<std::string> chosen =
        Dialogs().AskSaveFile(m.memory.listFilePath, kPlaylistFilter, kPlaylistExtension);
    if (!chosen) return;
    m.memory.listFilePath = *chosen;
    const std::string& path = m.memory.listFilePath;
    if (!WritePlaylistFile(m.playlist, path))
        m.messages.ShowMessage(std::string(kSaveFailed) + "\n" + path, kProgramCaption,
                               MessageIcon::Exclamation);
}

void FrmPlayList::PlaySelected() {
    const int index = SelectedIndex();
    if (index == 0) return;
    // A copy of its own, so the path stays valid whatever happens to the list while the track
    // opens.
    const std::string path = m.playlist.PathAt(index);
    if (FileExists(path)) m.controller.OpenTrack(path);
}

// Appends the MP3 files of the chosen folder, without its subfolders.
void FrmPlayList::SearchChosenFolder() {
    const std::optional<std::string> chosen =
        Dialogs().BrowseForFolder(m.memory.searchFolderPath, kBrowseTitle);
    if (!chosen) return;
    m.memory.searchFolderPath = *chosen;
    RunSearch(m.memory.searchFolderPath, 0);
}

// Replaces the list with every MP3 file on the chosen CD drive.
void FrmPlayList::SearchCd() {
    const int index = m.cdDrives.CdIndex();
    // CdIndex counts from 1, so 2 reads cdDrives[1]. With no valid drive chosen, the list is left
    // as it was.
    if (index < 1 || index > m.cdDrives.CdCount()) return;
    const std::string& root = m.cdDrives.cdDrives[index - 1];
    if (root.empty()) return;
    m.playlist.ClearList();
    if (m.cdDrives.discMounted(root))
        RunSearch(root, kAllFolderLevels);
    else
        m.messages.ShowMessage(std::strerror(ENOMEDIUM), kProgramCaption, MessageIcon::None);
}

// The search runs on this thread; the busy pointer says so. What was added
// before an error stays.
void FrmPlayList::RunSearch(const std::string& start, int levels) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string error = SearchFolder(m.playlist, start, levels);
    // Restored before the message is shown, so the box does not appear under a busy pointer.
    // Override cursors stack, so each set needs its own restore.
    QGuiApplication::restoreOverrideCursor();
    if (!error.empty()) m.messages.ShowMessage(error, kProgramCaption, MessageIcon::None);
}

void FrmPlayList::resizeEvent(QResizeEvent*) {
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuHeight);
    // With a menu bar of 22 and a strip of 15, a height of 254 leaves the list 217. A height of 30
    // would give -7, which is held at 0.
    LiPlayList->setGeometry(0, menuHeight, width(),
                            std::max(0, height() - menuHeight - kBottomStrip));
}

void FrmPlayList::closeEvent(QCloseEvent* event) {
    // Must run before the event is accepted and the window is deleted, since it still uses m.
    Unload();
    event->accept();
}

// The list box takes dropped files and the Delete key itself.
bool FrmPlayList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LiPlayList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        // True ends the key's handling here, so the list box does not see it as well.
        return true;
    }
    if (watched != LiPlayList->viewport()) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true keeps
    // drags and drops away from QListView's own handling, which would go by what the model
    // accepts.
    case QEvent::DragMove: AcceptFileDrag(*static_cast<QDragMoveEvent*>(event)); return true;
    case QEvent::Drop: DropFiles(TakeDroppedFiles(*static_cast<QDropEvent*>(event))); return true;
    default: return false;
    }
}

}  // namespace korimba
