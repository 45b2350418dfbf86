/*
 * Opens tag editors and tracks them by slot. OpenTagEditor checks the path, then the slots, takes
 * a slot, and shows the window before filling it from the file; the window frees the slot itself
 * when destroyed.
 */
#include "tag_editor/TagEditors.h"

#include "common/AudioNames.h"
#include "common/TextHelpers.h"

namespace korimba {

namespace {

constexpr const char* kTooManyEditors = "10個までしか編集できません";
// FLAC and Ogg files play, but their comments are no ID3 tags.
constexpr const char* kOnlyMp3Tags = "MP3ファイルのタグしか編集できません";

}  // namespace

TagEditors::TagEditors(engine::Engine& engine, MessageBoxes& messages)
    : m_engine(engine), m_messages(messages) {}

// The windows go first, since their destructors still use m_slots; an editor already closed left a
// null pointer, which delete ignores.
TagEditors::~TagEditors() {
    for (QPointer<TagEditorWindow>& editor : editorWindows) delete editor.data();
}

void TagEditors::Rescale(int scale) {
    for (QPointer<TagEditorWindow>& editor : editorWindows)
        if (editor) editor->Rescale(scale);
}

void TagEditors::OpenTagEditor(const std::string& path, int scale) {
    if (!path.empty() && !FileExists(path)) return;
    if (NamesOtherAudio(path)) {
        m_messages.ShowMessage(kOnlyMp3Tags, kProgramCaption, MessageIcon::None);
        return;
    }
    const int16_t slot = FindFreeEditorSlot();
    if (slot == 0) {
        m_messages.ShowMessage(kTooManyEditors, kProgramCaption, MessageIcon::None);
        return;
    }
    m_slots.Take(slot, path);
    auto* editor = new TagEditorWindow(m_engine, m_messages, m_slots, m_workers, scale);
    // Slot 1 sits in element 0, where Editor looks for it.
    editorWindows[slot - 1] = editor;
    editor->show();
    editor->ShowFile(slot, path);
}

}  // namespace korimba
