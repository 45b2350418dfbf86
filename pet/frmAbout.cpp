/*
 * Builds the about box and runs its two faces, the entry of an owner name and the display of the
 * one entered. The owner name in the shared pet record alone decides which face applies. The
 * constructor makes the widgets of both faces and hides them, then Load reveals one. A click on
 * the single button first creates the pet and switches the face in place; a later click closes the
 * box.
 */
#include "pet/frmAbout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <utility>

#include "dialogs/FormFont.h"
#include "pet/PetGrowth.h"

namespace korimba {

namespace {

constexpr const char* kDescription = "製作  ぽるかどん";
constexpr const char* kNameLabel = "名前";
constexpr const char* kRegister = "登 録";
constexpr const char* kOk = "Ｏ Ｋ";
constexpr const char* kOwnerPrefix = "ユーザー名   ";
constexpr const char* kCaptionSuffix = "のバージョン情報";
constexpr const char* kTitleVersionMark = " Ver";
// Fifteen characters of two CP932 bytes each fill the 30 name bytes of the pet record.
constexpr int kNameLength = 15;

// The title is larger: 9.75 points are 13 pixels at 96 dpi.
constexpr int kTitlePixels = 13;

const QColor kBackground(192, 192, 192);
const QColor kTitleColour(192, 0, 192);
const QColor kDescriptionColour(0, 0, 192);
const QColor kShadowLine(128, 128, 128);
const QColor kLightLine(255, 255, 255);
constexpr int kLineY = 36;

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    return label;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

// The pet and the random generator are held by reference and must outlive the box.
frmAbout::frmAbout(QWidget* owner, PetState& pet, RandomGenerator& random, std::string title)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_pet(pet),
      m_random(random),
      m_title(std::move(title)),
      picIcon(MakeLabel(this, "picIcon", 10, 2, 32, 32)),
      lblTitle(MakeLabel(this, "lblTitle", 48, 2, 109, 13)),
      lblDescription(MakeLabel(this, "lblDescription", 64, 20, 81, 11)),
      Label1(MakeLabel(this, "Label1", 10, 42, 24, 12)),
      TeRegist(new QLineEdit(this)),
      LaRegist(MakeLabel(this, "LaRegist", 12, 44, 144, 11)),
      cmdOK(new QPushButton(kRegister, this)) {
    // Closing frees the object, so it must be created with new, and a pointer to it is dead after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // The owner's icon, else the application's: the program icon.
    picIcon->setPixmap(windowIcon().pixmap(32, 32));
    lblTitle->setAlignment(Qt::AlignHCenter);
    lblTitle->setFont(FormFont(kTitlePixels));
    SetTextColour(lblTitle, kTitleColour);
    lblDescription->setAlignment(Qt::AlignHCenter);
    lblDescription->setFont(FormFont(kSmallPixels));
    SetTextColour(lblDescription, kDescriptionColour);
    lblDescription->setText(kDescription);
    // Sizes the label to its text; of the geometry given above, only the position remains.
    lblDescription->adjustSize();
    Label1->setText(kNameLabel);
    Label1->hide();
    TeRegist->setObjectName("TeRegist");
    TeRegist->setGeometry(40, 40, 121, 18);
    TeRegist->setMaxLength(kNameLength);
    TeRegist->hide();
    LaRegist->setFont(FormFont(kSmallPixels));
    LaRegist->hide();
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(12, 60, 156, 21);
    // Enter in the name field therefore registers the name.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { CmdOkClick(); });

    // Has to be last: it shows and focuses widgets that the lines above create and hide.
    Load();
}

void frmAbout::Load() {
    // The caption names the program as the title does: "KORIMBA" or its
    // kana form, the title's part before " Ver".
    lblTitle->setText(QString::fromStdString(m_title));
    lblTitle->adjustSize();
    // Without the mark, find returns npos and substr keeps the whole title.
    setWindowTitle(QString::fromStdString(m_title.substr(0, m_title.find(kTitleVersionMark)) +
                                          kCaptionSuffix));

    if (!m_pet.OwnerName.empty()) {
        ShowOwner();
        return;
    }
    cmdOK->setText(kRegister);
    Label1->show();
    TeRegist->show();
    TeRegist->setFocus();
}

// The pet record is tested, not the button's text, so the same click handler serves both faces.
void frmAbout::CmdOkClick() {
    if (!m_pet.OwnerName.empty()) {
        close();
        return;
    }
    // An empty entry changes nothing; the box stays open and waits for a name.
    if (TeRegist->text().isEmpty()) return;
    CreatePet(TeRegist->text().toStdString());
    TeRegist->hide();
    Label1->hide();
    ShowOwner();
}

// The namespace is spelled out because the plain name would find this member, which takes only one
// argument.
void frmAbout::CreatePet(const std::string& name) { korimba::CreatePet(m_pet, name, m_random); }

// Shows the name as the pet record holds it, not as typed. The focus moves to the button because
// the entry field is hidden in this face.
void frmAbout::ShowOwner() {
    cmdOK->setText(kOk);
    LaRegist->setText(QString::fromStdString(kOwnerPrefix + m_pet.OwnerName));
    LaRegist->show();
    cmdOK->setFocus();
}

void frmAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(0, kLineY, kWidth, 1, kShadowLine);
    painter.fillRect(0, kLineY + 1, kWidth, 2, kLightLine);
}

// While a name is being entered, Escape registers the typed text, or does nothing if the field is
// empty. Escape with a modifier key goes on to QDialog.
void frmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace korimba
