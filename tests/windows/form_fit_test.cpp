// Every caption of every secondary window and message box, and every line of
// the MPEG report, fits the box it is drawn in, measured with the font each
// widget draws in, at scale 1 and 2; at 2 each window is twice as large.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/QtMessageBoxes.h"
#include "form_font/FormFont.h"
#include "secondary_windows/SecondaryWindows.h"
#include "tag_editor/MpegInfoReport.h"
#include "tag_editor/TagEditorWindow.h"
#include "tests/support/QtApplication.h"
#include "tests/windows/SecondaryWindowsRig.h"

namespace korimba {
namespace {

// A text as a widget draws it: the rectangle it takes and the room the
// widget gives it, both in the widget's coordinates.
struct DrawnText {
    QString text;
    QRect taken;
    QRect room;
};

// The text drawn in room as the widget aligns it: as wide as its widest
// line, as high as its lines, without the marks of access keys.
QRect TextIn(const QWidget& widget, const QRect& room, int alignment, QString text) {
    text.replace(QRegularExpression("&(.)"), "\\1");
    const QFontMetrics metrics = widget.fontMetrics();
    const QStringList lines = text.split('\n');
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const QSize size(width, metrics.height() + metrics.lineSpacing() * int(lines.size() - 1));
    return QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(alignment), size, room);
}

DrawnText ButtonText(const QAbstractButton& button, QStyle::SubElement contents, int alignment) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    return {button.text(), TextIn(button, room, alignment, button.text()), room};
}

// The lines a label shows: the report's CR LF as line breaks, its last one
// ending the text.
QString ShownLines(QString text) {
    text.remove('\r');
    if (text.endsWith('\n')) text.chop(1);
    return text;
}

std::optional<DrawnText> TextOf(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QString text = ShownLines(label->text());
        if (text.isEmpty()) return std::nullopt;
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        return DrawnText{text, TextIn(widget, room, int(label->alignment()), text), room};
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget))
        return ButtonText(*radio, QStyle::SE_RadioButtonContents, Qt::AlignLeft | Qt::AlignVCenter);
    if (const auto* check = qobject_cast<const QCheckBox*>(&widget))
        return ButtonText(*check, QStyle::SE_CheckBoxContents, Qt::AlignLeft | Qt::AlignVCenter);
    if (const auto* push = qobject_cast<const QPushButton*>(&widget))
        return ButtonText(*push, QStyle::SE_PushButtonContents, Qt::AlignCenter);
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.textAlignment = group->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect taken = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        return DrawnText{group->title(), taken, group->rect()};
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        if (combo->currentText().isEmpty()) return std::nullopt;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        option.currentText = combo->currentText();
        option.subControls = QStyle::SC_All;
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, combo);
        return DrawnText{
            combo->currentText(),
            TextIn(widget, room, Qt::AlignLeft | Qt::AlignVCenter, combo->currentText()), room};
    }
    return std::nullopt;
}

QString Named(const QWidget& widget, const QString& text) {
    return QString("%1 \"%2\"").arg(widget.metaObject()->className(), text);
}

QString Rect(const QRect& rect) {
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Every text on the form that leaves its room, its parent, or runs into a
// widget beside it.
std::vector<std::string> Misfits(const QWidget& form) {
    std::vector<std::string> misfits;
    const auto add = [&misfits](const QString& what) { misfits.push_back(what.toStdString()); };
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(&form)) continue;
        const std::optional<DrawnText> drawn = TextOf(*widget);
        if (!drawn) continue;
        const QString name = Named(*widget, drawn->text);
        if (!drawn->room.contains(drawn->taken))
            add(name + " takes " + Rect(drawn->taken) + ", room " + Rect(drawn->room));
        const QRect inParent = drawn->taken.translated(widget->pos());
        const QWidget* parent = widget->parentWidget();
        if (!parent->rect().contains(inParent))
            add(name + " leaves its parent: " + Rect(inParent) + " in " + Rect(parent->rect()));
        for (const QObject* child : parent->children()) {
            const auto* sibling = qobject_cast<const QWidget*>(child);
            if (sibling && sibling != widget && !sibling->isWindow() &&
                sibling->isVisibleTo(&form) && sibling->geometry().intersects(inParent))
                add(name + " runs into " + sibling->metaObject()->className() + " at " +
                    Rect(sibling->geometry()));
        }
    }
    return misfits;
}

// The designed example, and a report as long as one gets: a file of nearly
// 100 MB, more than an hour and a half, every choice at its longest words.
MpegInfoRecord DesignedReport() {
    MpegInfoRecord info{};
    info.version = 1;
    info.layer = 3;
    info.crcFlag = 1;
    info.channelMode = 1;
    info.originalBit = 1;
    info.bitRate = 128;
    info.samplingRate = 44100;
    info.fileSize = 4000000;
    info.frames = 9570;
    info.totalSeconds = 250;
    return info;
}

MpegInfoRecord LongestReport() {
    MpegInfoRecord info{};
    info.version = 3;
    info.layer = 3;
    info.channelMode = 2;
    info.privateBit = 1;
    info.copyrightBit = 1;
    info.emphasis = 3;
    info.bitRate = 320;
    info.samplingRate = 48000;
    info.fileSize = 99999999;
    info.frames = 229588;
    info.totalSeconds = 5999;
    return info;
}

class WindowsTest : public ::testing::Test, protected testing::SecondaryWindowsRig {
protected:
    static void SetUpTestSuite() { testing::NeedWidgets(); }

    ~WindowsTest() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &owner && window->isVisible()) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename Window>
    static Window* Shown() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    // The form is also kept as a picture in the build folder, for a person
    // to look at; no test compares it.
    void ExpectFits(QWidget& form, const std::string& what, const std::string& picture) {
        EXPECT_EQ(Misfits(form), std::vector<std::string>()) << what;
        std::filesystem::create_directories(KORIMBA_ARTIFACTS);
        form.grab().save(QString::fromStdString(std::string(KORIMBA_ARTIFACTS) + "/" + picture +
                                                "_x" + std::to_string(scale.Factor()) + ".png"));
    }
};

class FormFitTest : public WindowsTest, public ::testing::WithParamInterface<int> {
protected:
    FormFitTest() { scale.SetFactor(GetParam()); }
    // Measured in another font, the boxes would tell nothing.
    void SetUp() override {
        if (!kFormFontFamilies.contains(QFontInfo(FormFont()).family()))
            GTEST_SKIP() << "the form font is not installed (Debian: fonts-ipafont-gothic)";
    }
};

INSTANTIATE_TEST_SUITE_P(Scales, FormFitTest, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

TEST_P(FormFitTest, TheSettingsDialogsCaptionsFitWithoutACdDrive) {
    windows.ShowSettings(owner);
    SettingsDialog* dialog = Shown<SettingsDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->cdDriveBox->currentText(), "NOT FOUND");
    ExpectFits(*dialog, "settings", "settings_dialog");
}

TEST_P(FormFitTest, TheEqualizersCaptionsFit) {
    windows.ShowEqualizer(nullptr);
    ASSERT_NE(Shown<EqualizerWindow>(), nullptr);
    ExpectFits(*Shown<EqualizerWindow>(), "equalizer", "equalizer");
}

TEST_P(FormFitTest, TheAboutBoxFitsBeforeAndAfterTheOwnerIsNamed) {
    windows.ShowAbout(owner);
    AboutBox* box = Shown<AboutBox>();
    ASSERT_NE(box, nullptr);
    ExpectFits(*box, "name entry", "about_box");
    box->findChild<QLineEdit*>("nameEntry")->setText("ぽるかどん");
    box->findChild<QPushButton*>("okButton")->click();
    ExpectFits(*box, "owner shown", "about_box_owner");
}

TEST_P(FormFitTest, TheTagEditorsCaptionsAndEveryReportFit) {
    windows.OpenTagEditor("");
    TagEditorWindow* editor = Shown<TagEditorWindow>();
    ASSERT_NE(editor, nullptr);
    editor->versionButtons[1]->setChecked(true);
    const std::vector<std::string> reports{std::string(kEmptyMpegInfoReport),
                                           MpegInfoReport(DesignedReport()),
                                           MpegInfoReport(LongestReport())};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        editor->mpegInfoLabel->setText(QString::fromStdString(reports[i]));
        ExpectFits(*editor, reports[i], "tag_editor_report" + std::to_string(i + 1));
    }
}

TEST_P(FormFitTest, TheMessageBoxShowsItsCaptionAndText) {
    QtMessageBoxes boxes(scale);
    std::optional<QSize> size;
    std::vector<std::string> misfits;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        size = box->size();
        misfits = Misfits(*box);
        titleWidth = QFontMetrics(box->font()).horizontalAdvance(box->windowTitle());
        box->accept();
    });
    boxes.ShowMessage("error", kProgramCaption, MessageIcon::Critical);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(misfits, std::vector<std::string>());
    // Beside the caption, a title bar's icon and buttons.
    EXPECT_GE(size->width(), titleWidth + 100 * GetParam());
}

struct Measured {
    QSize size;
    QSize client;  // below a menu bar, which is as high as its font needs
    std::vector<std::pair<std::string, int>> fontPixels;
    std::vector<int> menuWidths;
};

// Every widget as it is shown: polished.
Measured Measure(QWidget& window) {
    const auto* menuBar = window.findChild<QMenuBar*>();
    Measured measured{window.size(),
                      window.size() - QSize(0, menuBar ? menuBar->height() : 0),
                      {{"window", QFontInfo(window.font()).pixelSize()}},
                      {}};
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // The toolkit's own popups (a combo box's list) are made when needed.
        if (widget->window() != &window && !qobject_cast<QMenu*>(widget)) continue;
        widget->ensurePolished();
        measured.fontPixels.push_back({std::string(widget->metaObject()->className()) + " " +
                                           widget->objectName().toStdString(),
                                       QFontInfo(widget->font()).pixelSize()});
        // Not the menu bar's popup of what finds no room there: it has no
        // items of its own.
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && !menu->title().isEmpty())
            measured.menuWidths.push_back(menu->sizeHint().width());
    }
    return measured;
}

// Every measure of at, twice: sizes and fonts equal, menus at least as wide.
void ExpectTwice(const Measured& twice, const Measured& at, const std::string& name,
                 QSize (*size)(const Measured&)) {
    EXPECT_EQ(size(twice), size(at) * 2) << name;
    ASSERT_EQ(twice.fontPixels.size(), at.fontPixels.size()) << name;
    for (size_t i = 0; i < at.fontPixels.size(); ++i)
        EXPECT_EQ(twice.fontPixels[i].second, at.fontPixels[i].second * 2)
            << name << ": " << at.fontPixels[i].first;
    ASSERT_EQ(twice.menuWidths.size(), at.menuWidths.size()) << name;
    for (size_t i = 0; i < at.menuWidths.size(); ++i)
        EXPECT_GE(twice.menuWidths[i], at.menuWidths[i] * 2) << name << " menu " << i;
}

class ScaledWindowsTest : public WindowsTest {
protected:
    // Each window as the user opens it.
    const std::vector<std::pair<std::string, std::function<QWidget*()>>> opens{
        {"playlist",
         [this] {
             windows.ShowPlayList();
             return Shown<PlaylistWindow>();
         }},
        {"settings",
         [this] {
             windows.ShowSettings(owner);
             return Shown<SettingsDialog>();
         }},
        {"equalizer",
         [this] {
             windows.ShowEqualizer(nullptr);
             return Shown<EqualizerWindow>();
         }},
        {"about",
         [this] {
             windows.ShowAbout(owner);
             return Shown<AboutBox>();
         }},
        {"tag editor",
         [this] {
             windows.OpenTagEditor("");
             return Shown<TagEditorWindow>();
         }},
    };

    static void Close(QWidget& window) {
        window.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A window opened at scale 2 is twice what it is at 1, every font in it too;
// a menu bar is as high as its font needs.
TEST_F(ScaledWindowsTest, AWindowOpenedAtScale2IsTwiceAsLarge) {
    for (const auto& [name, open] : opens) {
        Measured at[2];
        for (int factor : {1, 2}) {
            windows.ScaleWindows(factor);
            QWidget* window = open();
            ASSERT_NE(window, nullptr) << name;
            at[factor - 1] = Measure(*window);
            Close(*window);
        }
        ExpectTwice(at[1], at[0], name, [](const Measured& m) { return m.client; });
    }
}

// A window open while the scale changes follows it, there and back.
TEST_F(ScaledWindowsTest, AnOpenWindowFollowsTheScale) {
    for (const auto& [name, open] : opens) {
        QWidget* window = open();
        ASSERT_NE(window, nullptr) << name;
        const Measured before = Measure(*window);
        windows.ScaleWindows(2);
        ExpectTwice(Measure(*window), before, name, [](const Measured& m) { return m.size; });
        windows.ScaleWindows(1);
        const Measured after = Measure(*window);
        EXPECT_EQ(after.size, before.size) << name;
        EXPECT_EQ(after.fontPixels, before.fontPixels) << name;
        Close(*window);
    }
}

}  // namespace
}  // namespace korimba
