/*
 * Hands out editor places by lowest free number, keeping slot n at array index n - 1; taking or
 * freeing slot 0 or 11 does nothing.
 */
#include "tag_editor/EditorSlots.h"

#include <utility>

namespace korimba {

int16_t EditorSlots::FindFreeEditorSlot() const {
    for (int16_t slot = 1; slot <= kSlots; ++slot)
        if (!Slot(slot).inUse) return slot;
    return 0;
}

void EditorSlots::Take(int16_t slot, std::string path) {
    if (slot < 1 || slot > kSlots) return;
    editorSlots[slot - 1] = {std::move(path), true};
}

void EditorSlots::Free(int16_t slot) {
    if (slot >= 1 && slot <= kSlots) editorSlots[slot - 1].inUse = false;
}

}  // namespace korimba
