#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine_interface/Engine.h"
#include "message_boxes/MessageBoxes.h"
#include "tag_editor/EditorSlots.h"
#include "tag_editor/TagForm.h"
#include "tag_editor/TagWorkers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korimba {

// "ID3 tag editor": the tag of one file in text boxes, the genre list, the
// tag version, and the MPEG information report. Modeless and without owner;
// it deletes itself when closed and then frees its slot, so every opening
// starts fresh. Reads and writes go through the engine: the tag is read at
// once, the MPEG report and a write on TagWorkers' threads. While a write or
// an erasure runs, the window keeps drawing under a busy pointer and both
// buttons that change the file wait; closing it then drops the result, and
// the write finishes on the file.
class TagEditorWindow : public QWidget {
public:
    static constexpr int kWidth = 388;
    static constexpr int kHeight = 171;

    // scale: times its designed size.
    TagEditorWindow(engine::Engine& engine, MessageBoxes& messages, EditorSlots& editorSlots,
                    TagWorkers& workers, int scale = 1);
    // Drawn at another scale from now on, as it stands.
    void Rescale(int scale);
    ~TagEditorWindow() override;

    // Records the slot and the path and fills the window from the file.
    void ShowFile(int16_t slot, const std::string& path);

    const std::string& EditPath() const { return editPath; }
    int16_t SlotNumber() const { return slotNumber; }

    QLineEdit* pathBox;
    QLineEdit* titleBox;
    QLineEdit* artistBox;
    QLineEdit* albumBox;
    QLineEdit* yearBox;
    QComboBox* genreBox;
    QLineEdit* commentBox;
    QLineEdit* trackNumberBox;
    std::array<QRadioButton*, 2> versionButtons;
    QPushButton* writeButton;
    QPushButton* cancelButton;
    QPushButton* eraseButton;
    QGroupBox* mpegInfoFrame;
    QLabel* mpegInfoLabel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillGenreList();
    void SelectGenre(const std::string& name, int32_t number);
    void StartMpegReport();
    void ShowMpegInfo(bool read, const MpegInfoRecord& info);
    TagFormValues Values() const;
    void WriteTag();
    void EraseTag();
    // Runs change (a write or an erasure) on the write thread.
    void StartChange(std::function<int32_t(engine::Engine&)> change);
    void SetBusy(bool busy);
    // The engine's result of a write or an erasure: the editor closes, or on
    // failure the user is told why and it stays open with what was typed.
    void FinishChange(int32_t result, int32_t errorNo);

    engine::Engine& m_engine;
    MessageBoxes& m_messages;
    EditorSlots& m_slots;
    TagWorkers& m_workers;
    // Stamps the work asked for the file now shown; a result of other work
    // (an earlier filling) is dropped.
    uint32_t m_generation = 0;
    std::string editPath;
    int16_t slotNumber = 0;
    int m_scale;
    // The file's fields as read, and the editor just after filling: a write
    // changes only what the user changed since.
    engine::TagFields m_loaded;
    TagFormValues m_shown;
};

}  // namespace korimba
