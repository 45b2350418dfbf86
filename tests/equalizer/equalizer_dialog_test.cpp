// The equalizer dialog's rules as a table of flows against the scripted
// engine: what each opening shows, what reaches the engine and what the
// process-wide EqualizerState holds afterwards.
#include "equalizer/EqualizerDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine_fake/ScriptedEngine.h"

namespace korimba {
namespace {

// Open creates the dialog and loads it, while CreateOnly stops before Load(). Ok, Cancel and
// CloseBox destroy the dialog, so a flow that uses one of them ends with another Open to leave
// something to inspect.
enum class Do { Open, CreateOnly, Move, Check, Uncheck, Preset, Apply, Ok, Cancel, CloseBox };

struct Step {
    Do what;
    int index = 0;         // band or preset
    // Slider units have the opposite sign to the stored band: moving band 3 to -100 and pressing
    // OK stores 100.
    int32_t position = 0;  // for Move
};

// An engine call as the scripted engine records it.
using Sent = std::pair<std::string, std::vector<int32_t>>;

// Bands that are switched on reach the engine as two calls in this order: the ten values, then a
// reload without arguments.
std::vector<Sent> Bands(const EqualizerBands& bands) {
    return {{"setEqualizer", {bands.begin(), bands.end()}}, {"reload", {}}};
}
// Off is an empty argument list, which is not the same as ten zeros, the form that flat bands take
// with the box ticked.
std::vector<Sent> Off() { return {{"setEqualizer", {}}, {"reload", {}}}; }
std::vector<Sent> Then(std::vector<Sent> first, const std::vector<Sent>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Turns stored bands into the slider positions that show them. Rock's first band is 60, so its
// slider stands at -60.
EqualizerBands Negated(const EqualizerBands& bands) {
    EqualizerBands out{};
    for (size_t i = 0; i < bands.size(); ++i) out[i] = -bands[i];
    return out;
}

const EqualizerBands kFlat{};
// These refer to the preset table instead of copying it, so the expectations follow its values.
// The index here and the matching constant below must name the same row, as 1 does for Rock.
const EqualizerBands& kRock = kEqualizerPresets[1].bands;
const EqualizerBands& kPop = kEqualizerPresets[2].bands;
const EqualizerBands& kBaseBoost = kEqualizerPresets[3].bands;
constexpr int kRockPreset = 1;
constexpr int kPopPreset = 2;
constexpr int kBaseBoostPreset = 3;
constexpr int kTotalBoostPreset = 5;
constexpr int kTotalReducePreset = 6;

struct Flow {
    const char* name;
    // Copied before the first step, as if an earlier session had left it behind.
    EqualizerState start;
    std::vector<Step> steps;
    // Calls are gathered over the whole flow, across all the dialogs it opens, and their order
    // counts.
    std::vector<Sent> sent;
    EqualizerState after;
    // What the open dialog shows at the end: slider positions, box, apply.
    EqualizerBands sliders;
    bool checked;
    bool applyEnabled;
};

// Bands are stored when the box is ticked at OK or Apply. With the box cleared only the enabled
// flag changes: starting from {1, kPop}, choosing Rock and pressing OK gives {0, kPop}, and the
// next opening shows Pop again. Cancel after an Apply sends the stored state once more, so those
// rows expect two pairs of calls. The Rock and Total Reduce rows spell out their slider numbers,
// which pins the sign as well as the values.
const Flow kFlows[] = {
    {"FirstOpeningShowsEverySliderInTheMiddle", {}, {{Do::Open}}, {}, {}, kFlat, false, false},
    {"RockMovesTheSlidersAndSendsNothing",
     {},
     {{Do::Open}, {Do::Preset, kRockPreset}},
     {},
     {},
     {-60, -40, -20, 0, 20, 20, 0, -20, -40, -60},
     false,
     true},
    {"TotalReducePutsEverySliderBelowTheMiddle",
     {},
     {{Do::Open}, {Do::Preset, kTotalReducePreset}},
     {},
     {},
     {60, 60, 60, 60, 60, 60, 60, 60, 60, 60},
     false,
     true},
    {"CheckBoxClickEnablesApplyOnly", {}, {{Do::Open}, {Do::Check}}, {}, {}, kFlat, true, true},
    {"OkSendsTheMovedSlider",
     {},
     {{Do::Open}, {Do::Check}, {Do::Move, 3, -100}, {Do::Ok}, {Do::Open}},
     Bands({0, 0, 0, 100, 0, 0, 0, 0, 0, 0}),
     {1, {0, 0, 0, 100, 0, 0, 0, 0, 0, 0}},
     {0, 0, 0, -100, 0, 0, 0, 0, 0, 0},
     true,
     false},
    {"OkWithTheBoxClearedSendsOffAndKeepsTheBands",
     {1, kPop},
     {{Do::Open}, {Do::Uncheck}, {Do::Preset, kRockPreset}, {Do::Ok}, {Do::Open}},
     Off(),
     {0, kPop},
     Negated(kPop),
     false,
     false},
    {"ApplyWithTheBoxClearedSendsOffAndKeepsTheBands",
     {1, kPop},
     {{Do::Open},
      {Do::Preset, kRockPreset},
      {Do::Uncheck},
      {Do::Apply},
      {Do::CloseBox},
      {Do::Open}},
     Off(),
     {0, kPop},
     Negated(kPop),
     false,
     false},
    {"ApplyKeepsTheDialogOpenWithApplyEnabled",
     {},
     {{Do::Open}, {Do::Check}, {Do::Preset, kBaseBoostPreset}, {Do::Apply}},
     Bands(kBaseBoost),
     {1, kBaseBoost},
     Negated(kBaseBoost),
     true,
     true},
    {"CancelWithoutApplyCallsNothing",
     {1, kPop},
     {{Do::Open}, {Do::Preset, kTotalBoostPreset}, {Do::Uncheck}, {Do::Cancel}, {Do::Open}},
     {},
     {1, kPop},
     Negated(kPop),
     true,
     false},
    {"ApplyThenCancelSendsTheAppliedBandsAgain",
     {},
     {{Do::Open},
      {Do::Check},
      {Do::Preset, kRockPreset},
      {Do::Apply},
      {Do::Preset, kTotalBoostPreset},
      {Do::Cancel},
      {Do::Open}},
     Then(Bands(kRock), Bands(kRock)),
     {1, kRock},
     Negated(kRock),
     true,
     false},
    {"ApplyOffThenCancelSendsOffAgain",
     {1, kPop},
     {{Do::Open},
      {Do::Uncheck},
      {Do::Apply},
      {Do::Check},
      {Do::Preset, kRockPreset},
      {Do::Cancel},
      {Do::Open}},
     Then(Off(), Off()),
     {0, kPop},
     Negated(kPop),
     false,
     false},
    {"CloseBoxAfterApplyKeepsWhatWasApplied",
     {},
     {{Do::Open},
      {Do::Check},
      {Do::Preset, kBaseBoostPreset},
      {Do::Apply},
      {Do::Preset, kPopPreset},
      {Do::CloseBox},
      {Do::Open}},
     Bands(kBaseBoost),
     {1, kBaseBoost},
     Negated(kBaseBoost),
     true,
     false},
    {"OkWithNothingChangedStillSends",
     {1, kRock},
     {{Do::Open}, {Do::Ok}, {Do::Open}},
     Bands(kRock),
     {1, kRock},
     Negated(kRock),
     true,
     false},
    {"OkWithNothingChangedWhileOffSendsOff",
     {},
     {{Do::Open}, {Do::Ok}, {Do::Open}},
     Off(),
     {},
     kFlat,
     false,
     false},
    {"BeforeLoadingOkApplyAndCancelCallNothing",
     {1, kRock},
     {{Do::CreateOnly}, {Do::Apply}, {Do::Cancel}, {Do::Ok}, {Do::Open}},
     {},
     {1, kRock},
     Negated(kRock),
     true,
     false},
};

class EqualizerDialogFlow : public testing::TestWithParam<Flow> {};

TEST_P(EqualizerDialogFlow, ShowsSendsAndKeeps) {
    const Flow& flow = GetParam();
    engine::ScriptedEngine engine;
    // The state and the engine are declared before the dialog, so they outlive it and carry over
    // from one opening to the next.
    EqualizerState state = flow.start;
    // The optional lets a flow destroy the dialog and build a new one in the same place.
    std::optional<EqualizerDialog> dialog;
    for (const Step& step : flow.steps) {
        switch (step.what) {
        case Do::Open:
            dialog.emplace(state, engine);
            dialog->Load();
            break;
        case Do::CreateOnly: dialog.emplace(state, engine); break;
        case Do::Move: dialog->MoveSlider(step.index, step.position); break;
        case Do::Check: dialog->SetChecked(true); break;
        case Do::Uncheck: dialog->SetChecked(false); break;
        case Do::Preset: dialog->ChoosePreset(step.index); break;
        case Do::Apply: dialog->Apply(); break;
        case Do::Ok:
            dialog->Ok();
            // The dialog is destroyed by the test after OK, so a later Open can show what was kept
            // only through the state.
            dialog.reset();
            break;
        case Do::Cancel:
            dialog->Cancel();
            dialog.reset();
            break;
        // The close box is played as plain destruction with no call on the dialog first, so what
        // was not applied is dropped.
        case Do::CloseBox: dialog.reset(); break;
        }
    }
    std::vector<Sent> sent;
    // Pairs compare with == and print readably when the lists differ.
    for (const auto& call : engine.Calls()) sent.emplace_back(call.name, call.args);
    EXPECT_EQ(sent, flow.sent);
    EXPECT_EQ(state.enabled, flow.after.enabled);
    EXPECT_EQ(state.bands, flow.after.bands);
    // The checks below dereference the dialog, so a flow that leaves none open has to stop here.
    ASSERT_TRUE(dialog.has_value());
    EqualizerBands sliders{};
    for (int i = 0; i < kEqualizerBands; ++i) sliders[size_t(i)] = dialog->SliderPosition(i);
    EXPECT_EQ(sliders, flow.sliders);
    EXPECT_EQ(dialog->Checked(), flow.checked);
    EXPECT_EQ(dialog->ApplyEnabled(), flow.applyEnabled);
}

// The flow's name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Flows, EqualizerDialogFlow, testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

// gtest finds this function through Flow's namespace and prints the name in failure messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const Flow& flow, std::ostream* os) { *os << flow.name; }

}  // namespace
}  // namespace korimba
