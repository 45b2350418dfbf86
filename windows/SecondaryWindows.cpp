#include "windows/SecondaryWindows.h"

#include "app/VersionTitle.h"

namespace korimba {

namespace {

void BringForward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

void SecondaryWindows::ShowAbout(QWidget& owner) {
    if (!m_about)
        m_about = new frmAbout(&owner, m.pet, m.random, VersionTitle(m.random.NextUnit()));
    BringForward(*m_about);
}

}  // namespace korimba
