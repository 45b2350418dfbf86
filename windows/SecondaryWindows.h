#pragma once

#include <QPointer>

#include "common/RandomGenerator.h"
#include "pet/PetState.h"
#include "pet/frmAbout.h"
#include "windows/WindowOpener.h"

namespace korimba {

// The one owner of the secondary windows. Each is created on its first
// show and destroys itself when closed; a show while it is open brings the
// open one to the front.
class SecondaryWindows final : public WindowOpener {
public:
    struct Parts {
        PetState& pet;
        RandomGenerator& random;
    };

    explicit SecondaryWindows(const Parts& parts) : m(parts) {}

    void ShowAbout(QWidget& owner) override;

private:
    Parts m;
    QPointer<frmAbout> m_about;
};

}  // namespace korimba
