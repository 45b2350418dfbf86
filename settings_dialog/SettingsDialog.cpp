/*
 * Shows the settings for editing and hands them to a SettingForm when the user confirms. The
 * constructor builds the controls at their designed size, connects them, fills them through Load
 * and scales the result last. Confirming gathers the controls' state with Choices, passes it to
 * the form and closes; cancelling passes nothing on. The association buttons stand apart: each
 * asks and registers at once, so cancelling does not undo it.
 */
#include "settings_dialog/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

#include "form_font/FormFont.h"
#include "form_font/FormScale.h"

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

// Returns the control with its own type, so one expression can create, place and store it.
// Coordinates count from the parent, which may be a frame.
template <typename Control>
Control* Place(Control* control, const QString& name, int x, int y, int w, int h) {
    control->setObjectName(name);
    control->setGeometry(x, y, w, h);
    return control;
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* title, int x, int y, int w, int h) {
    return Place(new QGroupBox(title, parent), name, x, y, w, h);
}

QString Indexed(const char* name, int index) { return QString(name) + QString::number(index); }

}  // namespace

// The dialog must be created with new, since closing it deletes it. m is declared before m_form in
// the class and so is filled when m_form takes m.form; by then parts has been moved from and must
// not be used.
SettingsDialog::SettingsDialog(QWidget* owner, Parts parts, int scale)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m(std::move(parts)),
      m_form(m.form),
      m_scale(scale) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());

    // Radio buttons with the same parent exclude each other, so rates and channels each need a
    // frame of their own; in one parent, choosing mono would clear the chosen rate.
    QGroupBox* rates = Frame(this, "frameDownSampling", kDownSamplingFrame, 8, 8, 121, 73);
    for (int i = 0; i < 3; ++i)
        reductionButtons[i] = Place(new QRadioButton(kRateCaptions[i], rates),
                                    Indexed("reductionButton", i), 8, 16 + 16 * i, 105, 17);
    QGroupBox* channels = Frame(this, "frameChannels", kChannelFrame, 8, 88, 89, 57);
    // Mono stands above stereo and is created first, as Qt's default Tab order follows creation;
    // the index still follows SettingChoices.
    channelButtons[1] = Place(new QRadioButton(kChannelCaptions[1], channels),
                              Indexed("channelButton", 1), 8, 16, 73, 17);
    channelButtons[0] = Place(new QRadioButton(kChannelCaptions[0], channels),
                              Indexed("channelButton", 0), 8, 32, 73, 17);
    QGroupBox* outRate = Frame(this, "frameOutRate", kOutRateFrame, 136, 8, 121, 41);
    outRateBox = Place(new QLineEdit(outRate), "outRateBox", 16, 16, 89, 18);
    outRateBox->setMaxLength(int(kOutRateLength));
    outRateBox->setAlignment(Qt::AlignRight);
    fadeOutBox = Place(new QCheckBox(kFadeOut, this), "fadeOutBox", 144, 56, 97, 13);
    fadeInBox = Place(new QCheckBox(kFadeIn, this), "fadeInBox", 144, 72, 97, 13);
    QGroupBox* cd = Frame(this, "frameCd", kCdFrame, 136, 88, 121, 41);
    cdDriveBox = Place(new QComboBox(cd), "cdDriveBox", 16, 16, 97, 20);
    okButton = Place(new QPushButton(kOk, this), "okButton", 104, 136, 73, 25);
    okButton->setDefault(true);
    cancelButton = Place(new QPushButton(kCancel, this), "cancelButton", 184, 136, 73, 25);
    QGroupBox* associations = Frame(this, "frameAssociations", kAssociationFrame, 264, 8, 73, 153);
    for (int i = 0; i < 4; ++i) {
        // row refers to the table's own entry, not to a copy, so the reference the handler
        // captures outlives this loop pass.
        const FileTypeRow& row = kFileTypeRows[i];
        associationButtons[i] =
            Place(new QPushButton(QString(kExtensionPrefix) + row.extension, associations),
                  Indexed("associationButton", i), 8, 16 + 24 * i, 57, 25);
        connect(associationButtons[i], &QPushButton::clicked, this,
                [this, &row] { Associate(row); });
    }
    connect(okButton, &QPushButton::clicked, this, [this] { ConfirmAndClose(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Load();
    ScaleForm(*this, scale);
}

void SettingsDialog::Rescale(int scale) {
    // m_scale still holds the scale the form is drawn at, so it goes in as the old one and changes
    // only afterwards.
    ScaleForm(*this, scale, m_scale);
    m_scale = scale;
}

void SettingsDialog::Load() {
    const SettingChoices choices = m_form.Load();
    m_cdItems = choices.cdItems;
    for (const std::string& item : m_cdItems) cdDriveBox->addItem(QString::fromStdString(item));
    // cdChoice counts from 1 and the combo box from 0: 2 selects the second item, and 0 becomes
    // -1, which clears the selection.
    cdDriveBox->setCurrentIndex(choices.cdChoice - 1);
    // The choices index the button arrays directly, so they must be 0 to 2 for the rate and 0 or 1
    // for the channels.
    reductionButtons[choices.reductionChoice]->setChecked(true);
    channelButtons[choices.channelChoice]->setChecked(true);
    outRateBox->setText(QString::fromStdString(choices.outRateText));
    fadeInBox->setChecked(choices.fadeIn);
    fadeOutBox->setChecked(choices.fadeOut);
}

SettingChoices SettingsDialog::Choices() const {
    SettingChoices choices;
    for (int i = 0; i < int(reductionButtons.size()); ++i)
        if (reductionButtons[i]->isChecked()) choices.reductionChoice = i;
    choices.channelChoice = channelButtons[1]->isChecked() ? 1 : 0;
    choices.outRateText = outRateBox->text().toStdString();
    choices.fadeIn = fadeInBox->isChecked();
    choices.fadeOut = fadeOutBox->isChecked();
    choices.cdItems = m_cdItems;
    // The reverse of Load: no selection, -1, becomes 0.
    choices.cdChoice = static_cast<std::int16_t>(cdDriveBox->currentIndex() + 1);
    return choices;
}

void SettingsDialog::ConfirmAndClose() {
    m_form.Confirm(Choices());
    close();
}

void SettingsDialog::Associate(const FileTypeRow& row) {
    if (!m.questions.AskYesNo(AssociationQuestion(row.extension), kProgramCaption)) return;
    RegisterFileType(row, kAssociationCaption, m.programPath, m.mime);
}

}  // namespace korimba
