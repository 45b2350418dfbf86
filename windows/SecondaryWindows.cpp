/*
 * Builds the playlist window or about box when its QPointer is null, as it is after the window's
 * destruction, then brings it forward.
 */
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

// The folder is read from m, declared first and so already filled, because parts has been moved
// from.
SecondaryWindows::SecondaryWindows(Parts parts)
    : m(std::move(parts)), m_playlistDialogs{{}, m.programFolder} {}

void SecondaryWindows::ShowPlayList() {
    if (!m_playList)
        m_playList = new FrmPlayList({m.playlist, m.controller, m.cdDrives, m.messages,
                                      m_playlistDialogs, m.programFolder, m.skin.playlistIcon});
    BringForward(*m_playList);
}

void SecondaryWindows::ShowAbout(QWidget& owner) {
    // While the box is open, a new owner is ignored and no random number is drawn.
    if (!m_about)
        m_about = new frmAbout(&owner, m.pet, m.random, VersionTitle(m.random.NextUnit()));
    BringForward(*m_about);
}

}  // namespace korimba
