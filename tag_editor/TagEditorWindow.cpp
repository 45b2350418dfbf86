/*
 * Shows one file's tag in a fixed-size form and sends the user's edits back to the engine.
 * ShowFile reads the fields at once, fills the boxes and keeps two snapshots: the fields as read
 * and the form as filled. WriteTag sends just the differences from them. Work that may take long
 * goes to TagWorkers as a function that calls the engine and returns a second function, which
 * updates the widgets. The generation number ties such a result to the filling that asked for it.
 * ShowFile must follow the constructor, which knows neither path nor slot.
 */
#include "tag_editor/TagEditorWindow.h"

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
#include "form_font/FormScale.h"
#include "tag_editor/MpegInfoReport.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "ID3 tag editor";
constexpr const char* kMpegInfoFrame = "MPEG  info";
// Box limits for setMaxLength, which counts UTF-16 units, not the UTF-8 bytes of the engine's
// texts.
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

// A maxLength of 0 leaves QLineEdit's own default limit in place.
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

// Members are built in the order the class declares them, so mpegInfoFrame must stay declared
// before mpegInfoLabel, which is created as its child.
TagEditorWindow::TagEditorWindow(engine::Engine& engine, MessageBoxes& messages,
                                 EditorSlots& editorSlots, TagWorkers& workers, int scale)
    : QWidget(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      pathBox(MakeBox(this, "pathBox", 2, 3, 230, 18, 0)),
      titleBox(MakeBox(this, "titleBox", 56, 24, 177, 18, kTitleLength)),
      artistBox(MakeBox(this, "artistBox", 56, 42, 177, 18, kArtistLength)),
      albumBox(MakeBox(this, "albumBox", 56, 60, 177, 18, kAlbumLength)),
      yearBox(MakeBox(this, "yearBox", 56, 79, 41, 18, kYearLength)),
      genreBox(new QComboBox(this)),
      commentBox(MakeBox(this, "commentBox", 56, 98, 177, 18, kCommentLength)),
      trackNumberBox(MakeBox(this, "trackNumberBox", 56, 120, 41, 18, 0)),
      versionButtons{new QRadioButton("v1.0", this), new QRadioButton("v1.1", this)},
      writeButton(MakeButton(this, "writeButton", "設定(&S)", 8, 144)),
      cancelButton(MakeButton(this, "cancelButton", "ｷｬﾝｾﾙ", 80, 144)),
      eraseButton(MakeButton(this, "eraseButton", "ID3tag消去", 152, 144)),
      mpegInfoFrame(new QGroupBox(kMpegInfoFrame, this)),
      mpegInfoLabel(new QLabel(mpegInfoFrame)),
      m_engine(engine),
      m_messages(messages),
      m_slots(editorSlots),
      m_workers(workers),
      m_scale(scale) {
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

    pathBox->setReadOnly(true);
    QPalette grey = pathBox->palette();
    grey.setColor(QPalette::Base, kGrey);
    pathBox->setPalette(grey);
    genreBox->setObjectName("genreBox");
    genreBox->setGeometry(136, 78, 97, 20);
    genreBox->setEditable(false);
    versionButtons[0]->setObjectName("versionButton0");
    // Up to where v1.1 begins, which would cover the end of its caption.
    versionButtons[0]->setGeometry(100, 124, 44, 12);
    versionButtons[1]->setObjectName("versionButton1");
    versionButtons[1]->setGeometry(144, 124, 49, 12);
    writeButton->setDefault(true);
    writeButton->setAutoDefault(true);
    mpegInfoFrame->setObjectName("mpegInfoFrame");
    mpegInfoFrame->setGeometry(240, 0, 145, 169);
    mpegInfoLabel->setObjectName("mpegInfoLabel");
    // The frame's whole inside, for the report's longest lines.
    mpegInfoLabel->setGeometry(3, 16, 140, 147);
    mpegInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(writeButton, &QPushButton::clicked, this, [this] { WriteTag(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(eraseButton, &QPushButton::clicked, this, [this] { EraseTag(); });
    FillGenreList();

    // Comes after the children have their places and before the centring, which reads rect() and
    // so needs the final size.
    ScaleForm(*this, scale);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Hands over the scale in force along with the new one, because the widgets already stand at it;
// m_scale may change only after that call.
void TagEditorWindow::Rescale(int scale) {
    ScaleForm(*this, scale, m_scale);
    m_scale = scale;
}

// A window destroyed before ShowFile still has slot number 0, which Free ignores.
TagEditorWindow::~TagEditorWindow() { m_slots.Free(slotNumber); }

// Stores each genre's number as item data, where Values finds it again whatever the entry's
// position in the sorted list.
void TagEditorWindow::FillGenreList() {
    for (const GenreEntry& genre : GenreList(m_engine))
        genreBox->addItem(Text(genre.name), genre.number);
    // Qt selects the first entry added to an empty combo box; without this reset a file with no
    // genre would appear to have that one.
    genreBox->setCurrentIndex(-1);
}

// The generation goes up before anything is read, so results still under way for an earlier
// filling no longer match. If the read fails, the boxes and m_loaded stay as they were, no report
// is started, and m_shown still records the form as it stands.
void TagEditorWindow::ShowFile(int16_t slot, const std::string& path) {
    editPath = path;
    slotNumber = slot;
    ++m_generation;
    engine::TagFields fields;
    // Just the low 16 bits tell success: a result of 0x10000 counts as failure.
    if ((m_engine.GetFileTagFields(editPath.c_str(), &fields) & 0xffff) != 0) {
        m_loaded = fields;
        const TagFormValues values = FormValuesOf(fields);
        titleBox->setText(Text(values.title));
        artistBox->setText(Text(values.artist));
        albumBox->setText(Text(values.album));
        yearBox->setText(Text(values.year));
        commentBox->setText(Text(values.comment));
        // Without a name nothing is selected here, even if the engine gave a number.
        if (!values.genreName.empty()) SelectGenre(values.genreName, values.genre);
        versionButtons[values.version11 ? 1 : 0]->setChecked(true);
        trackNumberBox->setText(Text(values.trackText));
        StartMpegReport();
    }
    // Taken from the boxes, whose lengths may have cut a longer text.
    m_shown = Values();
}

// A genre that the list lacks (a name of the file's own) joins the list
// with the number the engine gave it, so that a write keeps it.
void TagEditorWindow::SelectGenre(const std::string& name, int32_t number) {
    // The search respects case while the list order ignores it. With "Rock" listed, a file's
    // "rock" is not found; the loop stops at "Rock", since neither sorts before the other, and
    // inserts "rock" just ahead of it. When the name is found, the entry keeps its own number and
    // the one passed in is not used.
    int index = genreBox->findText(Text(name), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        index = 0;
        while (index < genreBox->count() &&
               GenreBefore(genreBox->itemText(index).toStdString(), name))
            ++index;
        genreBox->insertItem(index, Text(name), number);
    }
    genreBox->setCurrentIndex(index);
}

// libmpg123 scans every frame of the file for the report: a large file takes
// a while.
void TagEditorWindow::StartMpegReport() {
    // The job owns copies of the path and the generation, so a later ShowFile cannot change them
    // under it. The outer function runs on a worker thread and must not touch widgets; that is
    // left to the function it returns.
    m_workers.Read(this, [this, &engine = m_engine, path = editPath, stamp = m_generation] {
        TagRecord tag{};
        MpegInfoRecord info{};
        const bool read = (engine.GetFileInfo(path.c_str(), &tag, &info) & 0xffff) != 0;
        return std::function<void()>([this, stamp, read, info] {
            // If ShowFile ran again meanwhile, the stamp is, say, 1 against a generation of 2, and
            // the older file's report is dropped.
            if (stamp == m_generation) ShowMpegInfo(read, info);
        });
    });
}

void TagEditorWindow::ShowMpegInfo(bool read, const MpegInfoRecord& info) {
    if (!read) {
        mpegInfoLabel->setText(kEmptyMpegInfoReport);
        return;
    }
    mpegInfoLabel->setText(Text(MpegInfoReport(info)));
    // The path box is filled here and nowhere else, so it stays empty until a report has been
    // read.
    pathBox->setText(Text(editPath));
}

// Reads the form as it stands now; used both for the snapshot after filling and for the write.
// With no genre selected, the name stays empty and the number -1.
TagFormValues TagEditorWindow::Values() const {
    TagFormValues values;
    values.title = titleBox->text().toStdString();
    values.artist = artistBox->text().toStdString();
    values.album = albumBox->text().toStdString();
    values.year = yearBox->text().toStdString();
    values.comment = commentBox->text().toStdString();
    if (genreBox->currentIndex() >= 0) {
        values.genreName = genreBox->currentText().toStdString();
        values.genre = genreBox->currentData().toInt();
    }
    values.version11 = versionButtons[1]->isChecked();
    values.trackText = trackNumberBox->text().toStdString();
    return values;
}

// The changes are worked out here, before the job starts, because the boxes may be read on the
// window's thread only. What is typed while the write runs is not part of it. If the file is gone,
// nothing happens and the editor stays open.
void TagEditorWindow::WriteTag() {
    if (!FileExists(editPath)) return;
    StartChange([path = editPath,
                 changes = TagChangesOf(m_loaded, m_shown, Values())](engine::Engine& engine) {
        return engine.SetTagFields(path.c_str(), &changes);
    });
}

// Needs the path alone; edits in the boxes play no part.
void TagEditorWindow::EraseTag() {
    if (!FileExists(editPath)) return;
    StartChange(
        [path = editPath](engine::Engine& engine) { return engine.CutId3v2(path.c_str()); });
}

// Shared path of WriteTag and EraseTag: block the buttons, run the change on the write thread,
// then unblock and report. A result of 0 from change means failure.
void TagEditorWindow::StartChange(std::function<int32_t(engine::Engine&)> change) {
    SetBusy(true);
    m_workers.Write(this,
                    [this, &engine = m_engine, change = std::move(change), stamp = m_generation] {
                        const int32_t result = change(engine);
                        // The error number is fetched in the same job, right behind the change it
                        // explains, and not later when the result is delivered.
                        const int32_t errorNo = result != 0 ? kErrNone : engine.GetLastErrorNo();
                        return std::function<void()>([this, stamp, result, errorNo] {
                            // Stands before the stamp check: a result for an earlier file is not
                            // reported, but the buttons it blocked must still come back.
                            SetBusy(false);
                            if (stamp == m_generation) FinishChange(result, errorNo);
                        });
                    });
}

// A disabled button also ignores click(), so pressing Enter during a write does not start a second
// one.
void TagEditorWindow::SetBusy(bool busy) {
    writeButton->setEnabled(!busy);
    eraseButton->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TagEditorWindow::FinishChange(int32_t result, int32_t errorNo) {
    if (result != 0) {
        // Closing also schedules the window's deletion through WA_DeleteOnClose, hence the return
        // right after it.
        close();
        return;
    }
    m_messages.ShowMessage(editPath + "\n\n" + TagWriteFailureText(errorNo), kProgramCaption,
                           MessageIcon::Exclamation);
}

// Supplies the Escape and Enter handling that QDialog would bring; in a plain QWidget, setDefault
// alone does not make Enter click the button.
void TagEditorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelButton->click();
        return;
    }
    // Enter clicks the button that has the focus, else the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // With the focus in a text box the cast gives null and Enter writes the tag; with the
        // focus on cancelButton it closes the editor.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused != nullptr ? focused : writeButton)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace korimba
