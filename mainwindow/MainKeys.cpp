/*
 * Translates a key and its modifiers into a single command by plain lookup, keeping no state; a
 * default KeyCommand means the key is not handled.
 */
#include "mainwindow/MainKeys.h"

namespace korimba {

KeyCommand CommandOfKey(int key, Qt::KeyboardModifiers modifiers) {
    // The arrows of the keypad count as arrows.
    modifiers &= ~Qt::KeypadModifier;
    // Tested before the modifier check below, which would turn Shift+F10 away. F10 alone falls
    // through to the empty command.
    if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier) return {.menu = true};
    if (modifiers != Qt::NoModifier) return {};
    switch (key) {
    case Qt::Key_Z: return {.action = PanelAction::Back};
    case Qt::Key_X: return {.action = PanelAction::Play};
    case Qt::Key_C: return {.action = PanelAction::Pause};
    case Qt::Key_V: return {.action = PanelAction::Stop};
    case Qt::Key_B: return {.action = PanelAction::Next};
    case Qt::Key_L: return {.action = PanelAction::Open};
    case Qt::Key_Up: return {.volumeStep = kVolumeKeyStep};
    case Qt::Key_Down: return {.volumeStep = -kVolumeKeyStep};
    case Qt::Key_Menu: return {.menu = true};
    default: return {};
    }
}

}  // namespace korimba
