// What the real engine says to the rates a user may type into the dialog.
#include <gtest/gtest.h>

#include "engine/Vbmp3Engine.h"
#include "setting_form/SettingForm.h"
#include "tests/support/ControllerRig.h"

namespace korimba {
namespace {

TEST(SettingFormEngine, RatesTheEngineRefusesAreToldAsError) {
    struct Row {
        // An empty text and "abc" both read as rate 0, which the engine refuses like any rate
        // below 8000: "7999" is told of, "8000" is not.
        const char* typed;
        int reductionChoice;
        bool refused;
    };
    const Row rows[] = {{"48000", 0, false}, {"8000", 2, false}, {"99999", 1, false},
                        {"abc", 0, true},    {"", 0, true},      {"1e9", 0, true},
                        {"7999", 0, true},   {"-1", 0, true}};
    // One engine serves all rows, while the rig and the form are new in each, so messages never
    // pile up from row to row.
    engine::Vbmp3Engine real;
    real.Init();
    for (const Row& row : rows) {
        testing::ControllerRig rig;  // nothing opened: OK reopens nothing
        SettingForm form{
            {real, rig.controller, rig.settings, rig.settingsFile, rig.cdDrives, rig.messages}};
        SettingChoices choices = form.Load();
        choices.outRateText = row.typed;
        choices.reductionChoice = row.reductionChoice;
        form.Confirm(choices);
        EXPECT_EQ(rig.messages.shown.size(), row.refused ? 1u : 0u) << row.typed;
        // EXPECT_EQ lets the test go on after a failure, so the second condition keeps shown[0]
        // from being read in an empty list.
        if (row.refused && !rig.messages.shown.empty()) {
            EXPECT_EQ(rig.messages.shown[0].text, "error") << row.typed;
        }
    }
    real.Free();
}

}  // namespace
}  // namespace korimba
