#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "associations/FileAssociations.h"
#include "message_boxes/MessageBoxes.h"
#include "setting_form/SettingForm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korimba {

// The settings dialog "設定": down-sampling, output channels and rate,
// fades, the CD drive, and the four file associations. Modeless; it
// deletes itself when closed, so every opening reads the file afresh. OK
// applies and closes; Cancel, Escape and the close box discard.
class SettingsDialog : public QDialog {
public:
    struct Parts {
        SettingForm::Parts form;
        Questions& questions;
        MimeSystem mime;
        std::string programPath;  // the program that associated files open with
    };

    static constexpr int kWidth = 340;
    static constexpr int kHeight = 164;

    // scale: times its designed size.
    SettingsDialog(QWidget* owner, Parts parts, int scale = 1);
    // Drawn at another scale from now on, as it stands.
    void Rescale(int scale);

    // The controls; the rate and channel buttons are indexed as
    // SettingChoices numbers them.
    std::array<QRadioButton*, 3> reductionButtons;  // 1/1, 1/2, 1/4
    std::array<QRadioButton*, 2> channelButtons;    // 0 stereo, 1 mono (mono stands above)
    QLineEdit* outRateBox;
    QCheckBox* fadeOutBox;
    QCheckBox* fadeInBox;
    QComboBox* cdDriveBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
    std::array<QPushButton*, 4> associationButtons;  // as kFileTypeRows

private:
    void Load();
    void ConfirmAndClose();
    void Associate(const FileTypeRow& row);
    SettingChoices Choices() const;

    Parts m;
    SettingForm m_form;
    std::vector<std::string> m_cdItems;
    int m_scale;
};

}  // namespace korimba
