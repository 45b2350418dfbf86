/*
 * Shows the tag fields of one file for editing, and writes or erases the tag through the workers.
 * FormAct loads a file into the boxes and remembers both the fields read and the values shown; a
 * write sends the changes worked out from these two and the present values. The slow work gets
 * copies of what it needs and hands back a function for the UI thread. That function compares its
 * stamp with m_generation, which each FormAct raises, so a result for an earlier file is not
 * shown.
 */
#include "tag_editor/frmTagInput.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "common/TextHelpers.h"
#include "form_font/FormFont.h"
#include "tag_editor/MpegInfoReport.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "ID3 tag editor";
constexpr const char* kMpegInfoFrame = "MPEG  info";
constexpr int kTitleLength = 30;
constexpr int kArtistLength = 64;
constexpr int kAlbumLength = 30;
constexpr int kYearLength = 4;
constexpr int kCommentLength = 30;
const QColor kGrey(192, 192, 192);

QString Text(const std::string& text) { return QString::fromStdString(text); }

QLabel* MakeLabel(QWidget* parent, const char* caption, int x, int y, int w, int h) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

// A maxLength of 0 leaves Qt's own limit in place, as for the file name and the track number. With
// a limit, setText cuts a longer text too, not only typing.
QLineEdit* MakeBox(QWidget* parent, const char* name, int x, int y, int w, int h, int maxLength) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, w, h);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setGeometry(x, y, 73, 25);
    return button;
}

}  // namespace

frmTagInput::frmTagInput(engine::Engine& engine, MessageBoxes& messages, EditorSlots& editorSlots,
                         TagWorkers& workers)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      TxtEditFileName(MakeBox(this, "TxtEditFileName", 2, 3, 230, 18, 0)),
      txtTrack(MakeBox(this, "txtTrack", 56, 24, 177, 18, kTitleLength)),
      txtArtist(MakeBox(this, "txtArtist", 56, 42, 177, 18, kArtistLength)),
      txtAlbum(MakeBox(this, "txtAlbum", 56, 60, 177, 18, kAlbumLength)),
      txtYYYYMM(MakeBox(this, "txtYYYYMM", 56, 79, 41, 18, kYearLength)),
      cbGenre(new QComboBox(this)),
      txtComment(MakeBox(this, "txtComment", 56, 98, 177, 18, kCommentLength)),
      txtTrackNo(MakeBox(this, "txtTrackNo", 56, 120, 41, 18, 0)),
      chkSelVer{new QRadioButton("v1.0", this), new QRadioButton("v1.1", this)},
      cmdReg(MakeButton(this, "cmdReg", "設定(&S)", 8, 144)),
      cmdCancel(MakeButton(this, "cmdCancel", "ｷｬﾝｾﾙ", 80, 144)),
      cmdDelID3(MakeButton(this, "cmdDelID3", "ID3tag消去", 152, 144)),
      fraMpegInfo(new QGroupBox(kMpegInfoFrame, this)),
      LaMpegInfo(new QLabel(fraMpegInfo)),
      m_engine(engine),
      m_messages(messages),
      m_slots(editorSlots),
      m_workers(workers) {
    // close() also deletes the form, so nothing may use it after that. A job still running then
    // finds its requester gone, and its result is dropped.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());

    MakeLabel(this, "ﾀｲﾄﾙ", 8, 26, 39, 12);
    MakeLabel(this, "ｱｰﾃｨｽﾄ", 8, 44, 39, 12);
    MakeLabel(this, "ｱﾙﾊﾞﾑ", 8, 62, 39, 12);
    MakeLabel(this, "ﾘﾘｰｽ年", 7, 81, 41, 12);
    MakeLabel(this, "ｼﾞｬﾝﾙ", 98, 82, 33, 12);
    MakeLabel(this, "ｺﾒﾝﾄ", 8, 99, 39, 12);
    MakeLabel(this, "ﾄﾗｯｸ番号", 4, 124, 50, 12);

    TxtEditFileName->setReadOnly(true);
    QPalette grey = TxtEditFileName->palette();
    grey.setColor(QPalette::Base, kGrey);
    TxtEditFileName->setPalette(grey);
    cbGenre->setObjectName("cbGenre");
    cbGenre->setGeometry(136, 78, 97, 20);
    cbGenre->setEditable(false);
    chkSelVer[0]->setObjectName("chkSelVer(0)");
    chkSelVer[0]->setGeometry(100, 124, 49, 12);
    chkSelVer[1]->setObjectName("chkSelVer(1)");
    chkSelVer[1]->setGeometry(144, 124, 49, 12);
    cmdReg->setDefault(true);
    cmdReg->setAutoDefault(true);
    fraMpegInfo->setObjectName("fraMpegInfo");
    fraMpegInfo->setGeometry(240, 0, 145, 169);
    LaMpegInfo->setObjectName("LaMpegInfo");
    LaMpegInfo->setGeometry(6, 16, 133, 147);
    LaMpegInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // rect() starts at 0,0, so its centre is half the form's size, and subtracting it puts the
    // form's middle on the middle of the screen's free area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(cmdReg, &QPushButton::clicked, this, [this] { CmdRegClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdDelID3, &QPushButton::clicked, this, [this] { CmdDelId3Click(); });
    Load();
}

// Gives back the slot that FormAct stored, or 0 when FormAct was never called.
frmTagInput::~frmTagInput() { m_slots.Free(slotNumber); }

void frmTagInput::Load() {
    editPath.clear();
    slotNumber = 0;
    // Each item carries the engine's genre number as its data. Values reads the number from there,
    // so the position in the list need not match it.
    for (const GenreEntry& genre : GenreList(m_engine))
        cbGenre->addItem(Text(genre.name), genre.number);
    // Qt selects the first item added to an empty combo box. Without this line a file with no
    // genre would show that one, and Values would report it.
    cbGenre->setCurrentIndex(-1);
}

void frmTagInput::FormAct(int16_t slot, const std::string& path) {
    editPath = path;
    slotNumber = slot;
    // Raised before StartMpegReport takes its stamp: the new report matches, while one still
    // running for the path before no longer does.
    ++m_generation;
    engine::TagFields fields;
    // Only the low 16 bits of the result count: 0x10000 would be taken as a failure, 0x10001 as a
    // success. On failure the boxes keep what they had and no report is started.
    if ((m_engine.GetFileTagFields(editPath.c_str(), &fields) & 0xffff) != 0) {
        m_loaded = fields;
        const TagFormValues values = FormValuesOf(fields);
        txtTrack->setText(Text(values.title));
        txtArtist->setText(Text(values.artist));
        txtAlbum->setText(Text(values.album));
        txtYYYYMM->setText(Text(values.year));
        txtComment->setText(Text(values.comment));
        if (!values.genreName.empty()) SelectGenre(values.genreName, values.genre);
        // The two buttons share a parent, so Qt unchecks the other one when this one is checked.
        chkSelVer[values.version11 ? 1 : 0]->setChecked(true);
        txtTrackNo->setText(Text(values.trackText));
        StartMpegReport();
    }
    // Taken from the boxes, whose lengths may have cut a longer text.
    m_shown = Values();
}

// A genre that the list lacks (a name of the file's own) joins the list
// with the number the engine gave it, so that a write keeps it.
void frmTagInput::SelectGenre(const std::string& name, int32_t number) {
    // The whole name must match, in the same case: "rock" does not find "Rock" and would be added
    // as an item of its own.
    int index = cbGenre->findText(Text(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        index = 0;
        // Stops at the first item that does not come before the name, or at the end. In a list
        // ordered by GenreBefore, the new name thus keeps the order.
        while (index < cbGenre->count() &&
               GenreBefore(cbGenre->itemText(index).toStdString(), name))
            ++index;
        cbGenre->insertItem(index, Text(name), number);
    }
    cbGenre->setCurrentIndex(index);
}

// libmpg123 scans every frame of the file for the report: a large file takes
// a while.
void frmTagInput::StartMpegReport() {
    // Path and stamp are copied here on the UI thread, so the worker never reads the form's
    // members. It only passes the form's pointer on to the function it returns. The engine is held
    // by reference and has to outlive the job.
    m_workers.Read(this, [this, &engine = m_engine, path = editPath, stamp = m_generation] {
        TagRecord tag{};
        MpegInfoRecord info{};
        const bool read = (engine.GetFileInfo(path.c_str(), &tag, &info) & 0xffff) != 0;
        return std::function<void()>([this, stamp, read, info] {
            if (stamp == m_generation) ShowMpegInfo(read, info);
        });
    });
}

// The path goes into the file name box only along with a report that was read. After a failure
// that box keeps its former text.
void frmTagInput::ShowMpegInfo(bool read, const MpegInfoRecord& info) {
    if (!read) {
        LaMpegInfo->setText(kEmptyMpegInfoReport);
        return;
    }
    LaMpegInfo->setText(Text(MpegInfoReport(info)));
    TxtEditFileName->setText(Text(editPath));
}

// Reads the boxes as they stand, so it belongs on the UI thread. With no genre selected, the genre
// name and number keep the defaults of TagFormValues.
TagFormValues frmTagInput::Values() const {
    TagFormValues values;
    values.title = txtTrack->text().toStdString();
    values.artist = txtArtist->text().toStdString();
    values.album = txtAlbum->text().toStdString();
    values.year = txtYYYYMM->text().toStdString();
    values.comment = txtComment->text().toStdString();
    if (cbGenre->currentIndex() >= 0) {
        values.genreName = cbGenre->currentText().toStdString();
        values.genre = cbGenre->currentData().toInt();
    }
    values.version11 = chkSelVer[1]->isChecked();
    values.trackText = txtTrackNo->text().toStdString();
    return values;
}

void frmTagInput::CmdRegClick() {
    if (!FileExists(editPath)) return;
    // The changes are worked out now, before the job is queued, so the worker touches no box and
    // later typing does not alter this write.
    StartChange([path = editPath,
                 changes = TagChangesOf(m_loaded, m_shown, Values())](engine::Engine& engine) {
        return engine.SetTagFields(path.c_str(), &changes);
    });
}

void frmTagInput::CmdDelId3Click() {
    if (!FileExists(editPath)) return;
    StartChange(
        [path = editPath](engine::Engine& engine) { return engine.CutId3v2(path.c_str()); });
}

// Shared by writing and erasing: change runs on the writing thread and returns 0 for failure. The
// form stays usable meanwhile, and closing it does not stop the write, only the handling of its
// result.
void frmTagInput::StartChange(std::function<int32_t(engine::Engine&)> change) {
    SetBusy(true);
    m_workers.Write(this,
                    [this, &engine = m_engine, change = std::move(change), stamp = m_generation] {
                        const int32_t result = change(engine);
                        // The error number is fetched in the same job, right after the change,
                        // before the next job on the single writing thread can begin.
                        const int32_t errorNo = result != 0 ? kErrNone : engine.GetLastErrorNo();
                        return std::function<void()>([this, stamp, result, errorNo] {
                            // Comes before the stamp check, because the buttons have to work again
                            // even when the form has since moved on to another file.
                            SetBusy(false);
                            if (stamp == m_generation) FinishChange(result, errorNo);
                        });
                    });
}

// With both buttons off, this form cannot queue a second change while one is under way. The cancel
// button stays enabled.
void frmTagInput::SetBusy(bool busy) {
    cmdReg->setEnabled(!busy);
    cmdDelID3->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

// Success closes the form, which also deletes it. After a failure it stays open with the entered
// values, so the user can try again.
void frmTagInput::FinishChange(int32_t result, int32_t errorNo) {
    if (result != 0) {
        close();
        return;
    }
    m_messages.ShowMessage(editPath + "\n\n" + TagWriteFailureText(errorNo), kProgramCaption,
                           MessageIcon::Exclamation);
}

// Handles the keys that no child widget has used up. Both go through click(), which does nothing
// on a disabled button, so Enter starts no second change during a write.
void frmTagInput::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        return;
    }
    // Enter clicks the button that has the focus, else the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused != nullptr ? focused : cmdReg)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace korimba
