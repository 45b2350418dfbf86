#pragma once

#include <QWidget>

#include <string>

#include "secondary_windows/SecondaryWindows.h"
#include "tests/support/ControllerRig.h"

namespace korimba::testing {

// The secondary windows' owner over the controller rig, with an owner widget
// for the dialogs and questions that are always answered No.
struct SecondaryWindowsRig : ControllerRig {
    struct NoQuestions : Questions {
        bool AskYesNo(const std::string&, const std::string&) override { return false; }
    };

    QWidget owner;
    PetKeeper pet{{dir / "data.dat", random}};
    NoQuestions questions;
    EqualizerState equalizer;
    FormScale scale;
    SecondaryWindows windows{{playlist, controller, cdDrives, messages, pet, random, LoadSkin(),
                              dir.Path() + "/", settings, settingsFile, questions, engine,
                              equalizer, scale}};
};

}  // namespace korimba::testing
