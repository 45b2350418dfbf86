#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korimba {

// The ten places for open tag editors, numbered 1 to 10. Only inUse decides
// whether a slot is free; a closed editor leaves its path behind.
class EditorSlots {
public:
    static constexpr int16_t kSlots = 10;

    struct EditorSlot {
        std::string path;
        bool inUse = false;
    };

    // The lowest free slot number, or 0 when all ten are in use.
    int16_t FindFreeEditorSlot() const;
    void Take(int16_t slot, std::string path);
    void Free(int16_t slot);
    const EditorSlot& Slot(int16_t slot) const { return editorSlots[slot - 1]; }

private:
    std::array<EditorSlot, kSlots> editorSlots;
};

}  // namespace korimba
