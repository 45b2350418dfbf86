#pragma once

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

#include "engine_interface/Engine.h"
#include "message_boxes/MessageBoxes.h"
#include "tag_editor/EditorSlots.h"
#include "tag_editor/TagEditorWindow.h"
#include "tag_editor/TagWorkers.h"

namespace korimba {

// The launcher of the tag editors: up to ten at a time, each in its own
// slot, taken lowest number first. It holds the editors' worker threads.
class TagEditors {
public:
    TagEditors(engine::Engine& engine, MessageBoxes& messages);
    // Open editors close without writing; a write under way finishes first.
    ~TagEditors();
    TagEditors(const TagEditors&) = delete;
    TagEditors& operator=(const TagEditors&) = delete;

    // One editor for path; nothing for a path where no file exists (an
    // empty path opens an editor on no file); the message
    // "10個までしか編集できません" when ten are open; for a FLAC, Ogg Vorbis
    // or Opus file (NamesOtherAudio) none, but the message that only MP3
    // files' tags are edited. scale: times the editor's designed size.
    void OpenTagEditor(const std::string& path, int scale = 1);
    // The open editors drawn at another scale.
    void Rescale(int scale);
    int16_t FindFreeEditorSlot() const { return m_slots.FindFreeEditorSlot(); }
    // The editor made last for slot (1..10); null once it has closed.
    TagEditorWindow* Editor(int16_t slot) const { return editorWindows[slot - 1]; }
    // A report or a write of an editor has not come back yet.
    bool HasWork() const { return m_workers.Pending() > 0; }

private:
    engine::Engine& m_engine;
    MessageBoxes& m_messages;
    EditorSlots m_slots;
    TagWorkers m_workers;
    std::array<QPointer<TagEditorWindow>, EditorSlots::kSlots> editorWindows;
};

}  // namespace korimba
