#include "playlist_window/PlaylistWindow.h"

#include <QCloseEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

#include "common/SystemErrors.h"
#include "common/TextHelpers.h"
#include "dialogs/DroppedFiles.h"
#include "form_font/FormScale.h"
#include "playlist/FolderSearch.h"
#include "playlist/PlaylistBatch.h"
#include "playlist/PlaylistFile.h"
#include "playlist_window/PlaylistListBox.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "ﾌﾟﾚｲﾘｽﾄ";
constexpr const char* kPlaylistFilter = "ﾌﾟﾚｲﾘｽﾄ(*.m3u)|*.m3u|全てのﾌｧｲﾙ (*.*)|*.*";
constexpr const char* kPlaylistExtension = "m3u";
constexpr const char* kBrowseTitle = "フォルダを選択してください";
constexpr const char* kLoadFailed = "プレイリストを読めませんでした";
constexpr const char* kSaveFailed = "プレイリストを保存できませんでした";
constexpr const char* kModeCaptions[] = {"りすと", "らんだむ", "りぴーと"};
constexpr Qt::Key kModeKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3};

QString Text(const char* text) { return QString::fromUtf8(text); }

}  // namespace

PlaylistWindow::PlaylistWindow(Parts parts)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m(std::move(parts)),
      m_scale(m.scale),
      m_dialogs(this, m.programFolder),
      m_model(m.playlist) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(kCaption));
    setWindowIcon(QIcon(QPixmap::fromImage(m.icon)));
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    BuildMenus();

    listBox = new PlaylistListBox(this);
    listBox->setModel(&m_model);
    listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    listBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listBox->viewport()->setAcceptDrops(true);
    listBox->installEventFilter(this);
    listBox->viewport()->installEventFilter(this);
    menuBar->installEventFilter(this);
    connect(listBox, &QListView::doubleClicked, this, [this] { PlaySelected(); });

    ScaleForm(*this, m_scale);
    resize(kClientWidth * m_scale, menuBar->sizeHint().height() + kClientHeight * m_scale);
    Load();
}

void PlaylistWindow::Rescale(int scale) {
    ScaleForm(*this, scale, m_scale);
    m_scale = scale;
}

PlaylistWindow::~PlaylistWindow() { m.playlist.SetObserver(nullptr); }

void PlaylistWindow::BuildMenus() {
    QMenu* list = menuBar->addMenu(Text("ﾘｽﾄ(&L)"));
    newListItem = list->addAction(Text("新規(&N)"), this, [this] { NewList(); });
    loadListItem = list->addAction(Text("ﾛｰﾄﾞ(&L)"), this, [this] { LoadList(); });
    saveListItem = list->addAction(Text("ｾｰﾌﾞ(&S)"), this, [this] { SaveList(); });
    list->addSeparator();
    closeItem = list->addAction(Text("閉じる(&X)"), this, [this] { close(); });

    QMenu* edit = menuBar->addMenu(Text("編集(&E)"));
    addFileItem = edit->addAction(Text("追加(&A)"), this, [this] { AddOneFile(); });
    deleteEntryItem = edit->addAction(Text("削除(&D)"), this, [this] { DeleteSelected(); });
    editTagItem = edit->addAction(Text("ID3タグ編集(&I)"), this, [this] { EditSelectedTag(); });

    QMenu* mode = menuBar->addMenu(Text("モード(&P)"));
    for (int index = 0; index < int(playModeItems.size()); ++index) {
        playModeItems[index] = mode->addAction(Text(kModeCaptions[index]), this,
                                               [this, index] { SetPlayMode(index); });
        playModeItems[index]->setCheckable(true);
        playModeItems[index]->setShortcut(kModeKeys[index]);
    }

    QMenu* special = menuBar->addMenu(Text("特殊(&S)"));
    searchFolderItem =
        special->addAction(Text("ﾌｫﾙﾀﾞ検索(&F)"), this, [this] { SearchChosenFolder(); });
    searchCdItem = special->addAction(Text("CD検索(&C)"), this, [this] { SearchCd(); });

    moveUpItem = menuBar->addAction(Text("▲"), this, [this] { MoveSelectedUp(); });
    moveDownItem = menuBar->addAction(Text("▼"), this, [this] { MoveSelectedDown(); });
}

// The list box follows the playlist's changes while the window is open. The
// current track's row is its current row, unselected, so that the commands
// on the selection do as ever: a list restored at start shows its place.
void PlaylistWindow::Load() {
    m.playlist.SetObserver(&m_model);
    MarkPlayMode();
    const int current = m.playlist.FindEntry(m.controller.CurrentPath());
    if (current > 0)
        listBox->selectionModel()->setCurrentIndex(m_model.index(current - 1),
                                                   QItemSelectionModel::NoUpdate);
}

// The searches change the current folder; the program's own is restored
// when the window goes. So is the work under way: its result is dropped.
void PlaylistWindow::Unload() {
    m_worker.Cancel();
    m.playlist.SetObserver(nullptr);
    std::error_code ignored;  // when the program's folder itself has gone, the current one stays
    std::filesystem::current_path(m.programFolder, ignored);
}

void PlaylistWindow::MarkPlayMode() {
    for (QAction* item : playModeItems) item->setChecked(false);
    const int mode = m.playlist.PlayMode();
    if (mode >= 0 && mode < int(playModeItems.size())) playModeItems[mode]->setChecked(true);
}

// Takes effect at the next step through the list; saved at exit.
void PlaylistWindow::SetPlayMode(int mode) {
    m.playlist.SetPlayMode(static_cast<std::int16_t>(mode));
    MarkPlayMode();
}

int PlaylistWindow::SelectedIndex() const {
    const QModelIndexList selected = listBox->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : selected.front().row() + 1;
}

void PlaylistWindow::SelectByText(const std::string& path) {
    const int index = m.playlist.FindEntry(path);
    if (index > 0) listBox->setCurrentIndex(m_model.index(index - 1));
}

// Playlist files and folders are read on the worker thread, like a Load.
void PlaylistWindow::DropFiles(const std::vector<std::string>& paths) {
    if (!NeedsCollecting(paths)) {
        m.playlist.AddCollectedPaths(CollectBatch(paths).collected);
        return;
    }
    StartWork([this, paths](const std::atomic<bool>& stop) {
        auto batch = std::make_shared<const CollectedBatch>(CollectBatch(paths, &stop));
        return std::function<void()>(
            [this, batch] { m.playlist.AddCollectedPaths(batch->collected); });
    });
}

// Adds one file without opening it; the dialog starts at the current track,
// and the choice becomes the current path as with the main window's Open.
void PlaylistWindow::AddOneFile() {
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
void PlaylistWindow::DeleteSelected() {
    int index = SelectedIndex();
    if (index == 0) return;
    m.playlist.RemoveEntry(index);
    if (index > m.playlist.Count()) index = m.playlist.Count();
    if (index >= 1) SelectByText(m.playlist.PathAt(index));
}

void PlaylistWindow::EditSelectedTag() {
    const int index = SelectedIndex();
    if (index != 0) m.windows.OpenTagEditor(m.playlist.PathAt(index));
}

void PlaylistWindow::MoveSelectedUp() {
    const int index = SelectedIndex();
    if (index <= 1) return;
    m.playlist.SwapWithNext(index - 1);
    SelectByText(m.playlist.PathAt(index - 1));
}

void PlaylistWindow::MoveSelectedDown() {
    const int index = SelectedIndex();
    if (index == 0 || index >= m.playlist.Count()) return;
    m.playlist.SwapWithNext(index);
    SelectByText(m.playlist.PathAt(index + 1));
}

void PlaylistWindow::NewList() { m.playlist.ClearList(); }

// Replaces the list; what plays goes on playing. A file that is there but
// cannot be read is reported and the list kept, rather than emptied.
void PlaylistWindow::LoadList() {
    const std::optional<std::string> chosen =
        Dialogs().AskOpenFile(m.memory.listFilePath, kPlaylistFilter);
    if (!chosen) return;
    m.memory.listFilePath = *chosen;
    const std::string& path = m.memory.listFilePath;
    if (FileExists(path) && ::access(path.c_str(), R_OK) != 0) {
        m.messages.ShowMessage(std::string(kLoadFailed) + "\n" + path, kProgramCaption,
                               MessageIcon::Exclamation);
        return;
    }
    StartWork([this, path, before = m.playlist.Entries()](const std::atomic<bool>& stop) {
        auto contents = std::make_shared<const std::optional<PlaylistFileContents>>(
            CollectPlaylistFile(path, &stop));
        return std::function<void()>([this, contents, before] {
            const std::vector<std::string> arrived = ArrivedSince(before);
            const Playlist::ChangeBatch batch(m.playlist);
            m.playlist.ClearList();
            if (*contents) AddPlaylistFile(m.playlist, **contents);
            m.playlist.AddFoundTracks(arrived);
        });
    });
}

// What others added while a Load read its file (a hand-over, the main
// window's Open): the Load replaces the list it was asked to replace, and
// those come after it, as they would have once a modal Load had ended. After
// the list was replaced meanwhile (a drop on the main window), all of it.
std::vector<std::string> PlaylistWindow::ArrivedSince(
    const std::vector<PlaylistEntry>& before) const {
    const std::vector<PlaylistEntry>& now = m.playlist.Entries();
    const bool kept =
        now.size() >= before.size() &&
        std::equal(before.begin(), before.end(), now.begin(),
                   [](const PlaylistEntry& a, const PlaylistEntry& b) { return a.path == b.path; });
    std::vector<std::string> arrived;
    for (auto entry = now.begin() + (kept ? before.size() : 0); entry != now.end(); ++entry)
        arrived.push_back(entry->path);
    return arrived;
}

void PlaylistWindow::SaveList() {
    const std::optional<std::string> chosen =
        Dialogs().AskSaveFile(m.memory.listFilePath, kPlaylistFilter, kPlaylistExtension);
    if (!chosen) return;
    m.memory.listFilePath = *chosen;
    const std::string& path = m.memory.listFilePath;
    if (!WritePlaylistFile(m.playlist, path))
        m.messages.ShowMessage(std::string(kSaveFailed) + "\n" + path, kProgramCaption,
                               MessageIcon::Exclamation);
}

void PlaylistWindow::PlaySelected() {
    const int index = SelectedIndex();
    if (index == 0) return;
    const std::string path = m.playlist.PathAt(index);
    if (FileExists(path)) m.controller.OpenTrack(path);
}

// Appends the MP3 files of the chosen folder, without its subfolders.
void PlaylistWindow::SearchChosenFolder() {
    const std::optional<std::string> chosen =
        Dialogs().BrowseForFolder(m.memory.searchFolderPath, kBrowseTitle);
    if (!chosen) return;
    m.memory.searchFolderPath = *chosen;
    RunSearch(m.memory.searchFolderPath, 0);
}

// Replaces the list with every MP3 file on the chosen CD drive.
void PlaylistWindow::SearchCd() {
    const int index = m.cdDrives.CdIndex();
    if (index < 1 || index > m.cdDrives.CdCount()) return;
    const std::string& root = m.cdDrives.Drives()[index - 1];
    if (root.empty()) return;
    m.playlist.ClearList();
    if (m.cdDrives.DiscIn(root))
        RunSearch(root, kAllFolderLevels);
    else
        m.messages.ShowMessage(SystemErrorText(ENOMEDIUM), kProgramCaption, MessageIcon::None);
}

// Entering the folder is quick and stays here; the walk runs on the worker
// thread. A folder that cannot be listed is reported once its result is back.
void PlaylistWindow::RunSearch(const std::string& start, int levels) {
    if (start.empty()) return;
    const std::string error = EnterSearchFolder(start);
    if (!error.empty()) {
        m.messages.ShowMessage(error, kProgramCaption, MessageIcon::None);
        return;
    }
    StartWork([this, start, levels](const std::atomic<bool>& stop) {
        auto found =
            std::make_shared<const FolderSearchResult>(FindSearchedTracks(start, levels, &stop));
        return std::function<void()>([this, found] {
            m.playlist.AddFoundTracks(found->tracks);
            if (!found->error.empty())
                m.messages.ShowMessage(found->error, kProgramCaption, MessageIcon::None);
        });
    });
}

// What the window did on this thread, modal, it now does on the worker's: the
// window keeps drawing, and the commands that change the list wait, disabled,
// as they would have then.
void PlaylistWindow::StartWork(PlaylistWorker::Job job) {
    ShowWorking(true);
    m_worker.Start([this, job = std::move(job)](const std::atomic<bool>& stop) {
        return std::function<void()>([this, done = job(stop)] {
            ShowWorking(false);
            done();
        });
    });
}

void PlaylistWindow::ShowWorking(bool working) {
    for (QAction* item : {newListItem, loadListItem, saveListItem, addFileItem, deleteEntryItem,
                          moveUpItem, moveDownItem, searchFolderItem, searchCdItem})
        item->setEnabled(!working);
    if (working)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void PlaylistWindow::resizeEvent(QResizeEvent*) {
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuHeight);
    listBox->setGeometry(0, menuHeight, width(),
                         std::max(0, height() - menuHeight - kBottomStrip * m_scale));
}

void PlaylistWindow::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// The list box takes dropped files and the Delete key itself.
bool PlaylistWindow::eventFilter(QObject* watched, QEvent* event) {
    // The menu bar's own popup for the items that find no room is made when
    // the bar is laid out, after the window took its scale.
    if (watched == menuBar && event->type() == QEvent::ChildPolished) {
        if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            menu->setFont(menuBar->font());
        return false;
    }
    if (watched == listBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (!Working()) DeleteSelected();
        return true;
    }
    if (watched != listBox->viewport()) return false;
    if (Working()) {
        // Refused while the list is being changed, as by a window that waits.
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: event->ignore(); return true;
        default: return false;
        }
    }
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: AcceptFileDrag(*static_cast<QDragMoveEvent*>(event)); return true;
    case QEvent::Drop: DropFiles(TakeDroppedFiles(*static_cast<QDropEvent*>(event))); return true;
    default: return false;
    }
}

}  // namespace korimba
