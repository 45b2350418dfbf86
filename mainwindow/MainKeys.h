#pragma once

#include <Qt>

#include "skinned_controls/ButtonPanels.h"

namespace korimba {

// What a key does on the main window: a transport button's action, a step
// of the volume bar, or the popup menu.
struct KeyCommand {
    PanelAction action = PanelAction::None;
    int volumeStep = 0;
    bool menu = false;

    bool operator==(const KeyCommand&) const = default;
};

// The volume a key adds or takes away, of 0 to 100.
inline constexpr int kVolumeKeyStep = 5;

// The main window's keys: Z X C V B as the transport row on the keyboard
// (back, play, pause, stop, next), L to open, the up and down arrows for
// the volume, and the menu key or Shift+F10 for the popup menu. Nothing for
// any other key or with other modifiers.
KeyCommand CommandOfKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace korimba
