#pragma once

#include <QDialog>

#include <string>

#include "pet/PetKeeper.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korimba {

// The about box: product name and version and, below the separator, the
// entry of the pet owner's name or the name already entered. Modeless; it
// deletes itself when closed, so every opening starts fresh. The title
// ("KORIMBA Ver 0.15" or its kana form) comes from the program's shell.
class AboutBox : public QDialog {
public:
    static constexpr int kWidth = 184;
    static constexpr int kHeight = 87;

    // scale: times its designed size.
    AboutBox(QWidget* owner, PetKeeper& pet, std::string title, int scale = 1);
    // Drawn at another scale from now on, as it stands.
    void Rescale(int scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Escape acts like a click on the register/OK button, but closes the box
    // while it asks for a name and none is typed.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void RegisterOrClose();
    void ShowOwner();
    void FitToScale();

    PetKeeper& m_pet;
    std::string m_title;
    int m_scale;
    QLabel* m_icon;
    QLabel* m_titleLabel;
    QLabel* m_creditLabel;
    QLabel* m_nameLabel;
    QLineEdit* m_nameEntry;
    QLabel* m_ownerLabel;
    QPushButton* m_okButton;
};

}  // namespace korimba
