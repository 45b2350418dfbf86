/*
 * Lays out the settings dialog at fixed positions and carries values between its controls and the
 * setting form. Load fills the controls from the form once, at the end of construction, and
 * Choices reads them back when OK is pressed. The form does the reading and applying of settings,
 * while the dialog only translates indices and text. The association buttons take a separate path:
 * after a Yes they register the file type at once, independent of OK.
 */
#include "settings/FrmSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

#include "dialogs/FormFont.h"

namespace korimba {

namespace {

constexpr const char* kCaption = "設定";
constexpr const char* kDownSamplingFrame = "ダウンサンプリング";
constexpr const char* kChannelFrame = "出力ﾁｬﾝﾈﾙ";
constexpr const char* kOutRateFrame = "出力レート";
constexpr const char* kCdFrame = "CD ROM";
constexpr const char* kAssociationFrame = "関連付け";
constexpr std::array<const char*, 3> kRateCaptions{"1/1 (44k→ 44k)", "1/2 (44k→ 22k)",
                                                   "1/4 (44k→ 11k)"};
constexpr std::array<const char*, 2> kChannelCaptions{"ステレオ", "モノラル"};
constexpr const char* kFadeOut = "フェードアウト";
constexpr const char* kFadeIn = "フェードイン";
constexpr const char* kOk = "設定(&S)";
constexpr const char* kCancel = "ｷｬﾝｾﾙ";
constexpr const char* kExtensionPrefix = "*.";

constexpr const char* kNarrowIndicatorGap = "QRadioButton, QCheckBox { spacing: 2px; }";

// Returns the control with its own type, so creating, naming, placing and storing it fit in one
// expression. The coordinates count from the parent, which for most controls here is a frame.
template <typename Control>
Control* Place(Control* control, const QString& name, int x, int y, int w, int h) {
    control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* title, int x, int y, int w, int h) {
    return Place(new QGroupBox(title, parent), name, x, y, w, h);
}

// Gives names such as OptRate(2) for the name OptRate and index 2.
QString Indexed(const char* name, int index) { return QString("%1(%2)").arg(name).arg(index); }

}  // namespace

// m_form is built from m.form after parts has been moved into m; this relies on m being declared
// before m_form in the class.
FrmSetting::FrmSetting(QWidget* owner, Parts parts)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m(std::move(parts)),
      m_form(m.form) {
    // Closing deletes the dialog, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());
    // The captions fill their designed widths; the toolkit's wider gap after
    // the indicator would cut their ends.
    setStyleSheet(kNarrowIndicatorGap);

    // Radio buttons with the same parent exclude one another, so the rates and the channels each
    // need a frame of their own to be chosen independently.
    QGroupBox* rates = Frame(this, "frameDownSampling", kDownSamplingFrame, 8, 8, 121, 73);
    for (int i = 0; i < 3; ++i)
        OptRate[i] = Place(new QRadioButton(kRateCaptions[i], rates), Indexed("OptRate", i), 8,
                           16 + 16 * i, 105, 17);
    QGroupBox* channels = Frame(this, "frameChannels", kChannelFrame, 8, 88, 89, 57);
    OptChan[1] = Place(new QRadioButton(kChannelCaptions[1], channels), Indexed("OptChan", 1), 8,
                       16, 73, 17);
    OptChan[0] = Place(new QRadioButton(kChannelCaptions[0], channels), Indexed("OptChan", 0), 8,
                       32, 73, 17);
    QGroupBox* outRate = Frame(this, "frameOutRate", kOutRateFrame, 136, 8, 121, 41);
    TeOutRate = Place(new QLineEdit(outRate), "TeOutRate", 16, 16, 89, 18);
    TeOutRate->setMaxLength(int(kOutRateLength));
    TeOutRate->setAlignment(Qt::AlignRight);
    chkFadeOut = Place(new QCheckBox(kFadeOut, this), "chkFadeOut", 144, 56, 97, 13);
    chkFadeIn = Place(new QCheckBox(kFadeIn, this), "chkFadeIn", 144, 72, 97, 13);
    QGroupBox* cd = Frame(this, "frameCd", kCdFrame, 136, 88, 121, 41);
    CmbCD = Place(new QComboBox(cd), "CmbCD", 16, 16, 97, 20);
    cmdOK = Place(new QPushButton(kOk, this), "cmdOK", 104, 136, 73, 25);
    // Enter in the dialog presses this button.
    cmdOK->setDefault(true);
    cmdCancel = Place(new QPushButton(kCancel, this), "cmdCancel", 184, 136, 73, 25);
    QGroupBox* associations = Frame(this, "frameAssociations", kAssociationFrame, 264, 8, 73, 153);
    for (int i = 0; i < 4; ++i) {
        const FileTypeRow& row = kFileTypeRows[i];
        // The object names count from 1 while the array counts from 0, so CmdExt[0] is named
        // CmdExt(1).
        CmdExt[i] = Place(new QPushButton(QString(kExtensionPrefix) + row.extension, associations),
                          Indexed("CmdExt", i + 1), 8, 16 + 24 * i, 57, 25);
        // The captured reference points into kFileTypeRows, which lives as long as the program, so
        // it stays valid after the loop ends.
        connect(CmdExt[i], &QPushButton::clicked, this, [this, &row] { CmdExtClick(row); });
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] { CmdOkClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Load();
}

void FrmSetting::Load() {
    const SettingChoices choices = m_form.Load();
    // Kept beside the combo box because Choices has to hand the same items back with the chosen
    // position.
    m_cdItems = choices.cdItems;
    for (const std::string& item : m_cdItems) CmbCD->addItem(QString::fromStdString(item));
    // The choice counts from 1, so 0 becomes -1, which shows no drive. This must follow the adding
    // of items, as the first item added to an empty box becomes current by itself.
    CmbCD->setCurrentIndex(choices.cdChoice - 1);
    // The choices index the arrays directly, so the form must deliver a rate choice of 0 to 2 and
    // a channel choice of 0 or 1.
    OptRate[choices.reductionChoice]->setChecked(true);
    OptChan[choices.channelChoice]->setChecked(true);
    TeOutRate->setText(QString::fromStdString(choices.outRateText));
    chkFadeIn->setChecked(choices.fadeIn);
    chkFadeOut->setChecked(choices.fadeOut);
}

// Mirrors Load: the same fields are gathered with the same numbering, so an untouched dialog
// returns the choices it was given. A field added to one method needs its counterpart in the
// other.
SettingChoices FrmSetting::Choices() const {
    SettingChoices choices;
    for (int i = 0; i < int(OptRate.size()); ++i)
        if (OptRate[i]->isChecked()) choices.reductionChoice = i;
    choices.channelChoice = OptChan[1]->isChecked() ? 1 : 0;
    choices.outRateText = TeOutRate->text().toStdString();
    choices.fadeIn = chkFadeIn->isChecked();
    choices.fadeOut = chkFadeOut->isChecked();
    choices.cdItems = m_cdItems;
    // With no drive selected currentIndex is -1, which turns back into 0.
    choices.cdChoice = static_cast<std::int16_t>(CmbCD->currentIndex() + 1);
    return choices;
}

void FrmSetting::CmdOkClick() {
    // The choices are read and applied before close, while the controls still exist. The rate goes
    // over as typed, limited here in length alone.
    m_form.Confirm(Choices());
    close();
}

void FrmSetting::CmdExtClick(const FileTypeRow& row) {
    // Anything but Yes leaves before a file is written; after a Yes, cancelling the dialog does
    // not take the association back.
    if (!m.questions.AskYesNo(AssociationQuestion(row.extension), kProgramCaption)) return;
    RegisterFileType(row, kAssociationCaption, m.programPath, m.mime);
}

}  // namespace korimba
