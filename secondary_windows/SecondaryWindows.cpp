#include "secondary_windows/SecondaryWindows.h"

#include "app_core/AppPaths.h"
#include "app_core/VersionTitle.h"
#include "associations/UserMimeSystem.h"

namespace korimba {

namespace {

void BringForward(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

SecondaryWindows::SecondaryWindows(Parts parts)
    : m(std::move(parts)),
      m_playlistDialogs{{}, m.programFolder},
      m_tagEditors(m.engine, m.messages) {}

void SecondaryWindows::ShowPlayList() {
    if (!m_playList)
        m_playList =
            new PlaylistWindow({m.playlist, m.controller, m.cdDrives, m.messages, m_playlistDialogs,
                                m.programFolder, m.skin.playlistIcon, *this, m.scale.Factor()});
    BringForward(*m_playList);
}

void SecondaryWindows::ShowAbout(QWidget& owner) {
    if (!m_about)
        m_about = new AboutBox(&owner, m.pet, VersionTitle(m.random.NextUnit()), m.scale.Factor());
    BringForward(*m_about);
}

void SecondaryWindows::ShowSettings(QWidget& owner) {
    if (!m_settings)
        m_settings = new SettingsDialog(
            &owner,
            {{m.engine, m.controller, m.settings, m.settingsFile, m.cdDrives, m.messages},
             m.questions,
             UserMimeSystem(),
             RunningExecutablePath()},
            m.scale.Factor());
    BringForward(*m_settings);
}

void SecondaryWindows::ShowEqualizer(QWidget* owner) {
    if (!m_equalizer)
        m_equalizer = new EqualizerWindow(owner, m.equalizer, m.engine, m.scale.Factor());
    BringForward(*m_equalizer);
}

void SecondaryWindows::OpenTagEditor(const std::string& path) {
    m_tagEditors.OpenTagEditor(path, m.scale.Factor());
}

void SecondaryWindows::ScaleWindows(int factor) {
    const int from = m.scale.Factor();
    m.scale.SetFactor(factor);
    const int to = m.scale.Factor();
    if (to == from) return;
    if (m_playList) m_playList->Rescale(to);
    if (m_about) m_about->Rescale(to);
    if (m_settings) m_settings->Rescale(to);
    if (m_equalizer) m_equalizer->Rescale(to);
    m_tagEditors.Rescale(to);
}

}  // namespace korimba
