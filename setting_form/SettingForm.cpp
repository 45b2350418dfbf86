#include "setting_form/SettingForm.h"

#include "settings/NumberRule.h"

namespace korimba {

namespace {

constexpr int kReductionChoices = 3;
// The single item of the drive list when there is no CD drive.
constexpr const char* kNoCdDriveText = "NOT FOUND";
constexpr const char* kApplyAtNextTrackText = "次回再生時より適用されます";

}  // namespace

SettingChoices SettingForm::Load() {
    SettingChoices choices;
    if (m.cdDrives.CdCount() == 0)
        choices.cdItems.push_back(kNoCdDriveText);
    else
        choices.cdItems = m.cdDrives.Drives();

    ReadOptionSection(m.settingsFile, m.settings);
    m.cdDrives.SelectDrive(m.cdDrives.IndexOf(m.settings.cdDrive));
    choices.cdChoice = m.cdDrives.CdIndex();

    if (m.settings.reduction >= 0 && m.settings.reduction < kReductionChoices)
        choices.reductionChoice = m.settings.reduction;
    choices.channelChoice = m.settings.monoOutput;
    choices.outRateText = std::to_string(m.settings.outputRate).substr(0, kOutRateLength);
    choices.fadeIn = m.settings.fadeIn == 1;
    choices.fadeOut = m.settings.fadeOut == 1;
    return choices;
}

void SettingForm::Confirm(const SettingChoices& choices) {
    using namespace settings_keys;
    m.cdDrives.SelectDrive(choices.cdChoice);
    const std::int32_t outRate = RoundToInt32(LeadingNumber(choices.outRateText));
    const DecoderOptions options{choices.reductionChoice, choices.channelChoice, outRate};

    const std::size_t cdItem = static_cast<std::size_t>(choices.cdChoice - 1);
    m.settingsFile.Write(kReduction, std::to_string(choices.reductionChoice));
    m.settingsFile.Write(kChannels, ChannelsText(choices.channelChoice));
    m.settingsFile.Write(kBitRate, std::to_string(outRate));
    m.settingsFile.Write(kFadeIn, OnOffText(choices.fadeIn ? 1 : 0));
    m.settingsFile.Write(kFadeOut, OnOffText(choices.fadeOut ? 1 : 0));
    m.settingsFile.Write(kCdDrive, cdItem < choices.cdItems.size() ? choices.cdItems[cdItem] : "");

    std::int32_t seconds = 0;
    if (m.engine.GetState(&seconds) == kStatePlaying) {
        m.controller.ReapplyAtNextOpen();
        m.messages.ShowMessage(kApplyAtNextTrackText, kProgramCaption, MessageIcon::None);
        return;
    }
    if (m.engine.SetDecodeOption(&options) == 0) {
        m.messages.ShowMessage(kOptionsRefusedText, kProgramCaption, MessageIcon::None);
        return;
    }
    m.controller.OpenTrack(m.controller.CurrentPath());
}

}  // namespace korimba
