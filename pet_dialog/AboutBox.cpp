/*
 * Builds a small modeless dialog that either asks for the pet owner's name or shows the one
 * already kept. The constructor lays everything out at the designed size, lets Load pick between
 * the two forms, and only then scales the result. The pet's OwnerName is the sole switch between
 * the forms: the button and the Escape key both consult it afresh, so a registration turns the
 * entry form into the owner form without reopening. Painting adds just the separator, in designed
 * coordinates multiplied by m_scale.
 */
#include "pet_dialog/AboutBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <utility>

#include "form_font/FormFont.h"
#include "form_font/FormScale.h"

namespace korimba {

namespace {

constexpr const char* kCredit = "製作  ぽるかどん";
constexpr const char* kNameLabel = "名前";
constexpr const char* kRegister = "登 録";
constexpr const char* kOk = "Ｏ Ｋ";
constexpr const char* kOwnerPrefix = "ユーザー名   ";
constexpr const char* kCaptionSuffix = "のバージョン情報";
constexpr const char* kTitleVersionMark = " Ver";
// A CP932 character takes at most two bytes, so 15 of them fit the 30 bytes of OwnerNameBytes.
constexpr int kNameLength = 15;

// The title is larger: 9.75 points are 13 pixels at 96 dpi.
constexpr int kTitlePixels = 13;

const QColor kBackground(192, 192, 192);
const QColor kTitleColour(192, 0, 192);
const QColor kCreditColour(0, 0, 192);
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

AboutBox::AboutBox(QWidget* owner, PetKeeper& pet, std::string title, int scale)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_pet(pet),
      m_title(std::move(title)),
      m_scale(scale),
      m_icon(MakeLabel(this, "icon", 10, 2, 32, 32)),
      m_titleLabel(MakeLabel(this, "titleLabel", 48, 2, 109, 13)),
      m_creditLabel(MakeLabel(this, "creditLabel", 64, 20, 81, 11)),
      m_nameLabel(MakeLabel(this, "nameLabel", 10, 42, 24, 12)),
      m_nameEntry(new QLineEdit(this)),
      m_ownerLabel(MakeLabel(this, "ownerLabel", 12, 44, 144, 12)),
      m_okButton(new QPushButton(kRegister, this)) {
    // Closing deletes the box, so it must be created with new, and no pointer to it may be used
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    setFont(FormFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_titleLabel->setFont(FormFont(kTitlePixels));
    SetTextColour(m_titleLabel, kTitleColour);
    m_creditLabel->setAlignment(Qt::AlignHCenter);
    m_creditLabel->setFont(FormFont(kSmallPixels));
    SetTextColour(m_creditLabel, kCreditColour);
    m_creditLabel->setText(kCredit);
    m_creditLabel->adjustSize();
    m_nameLabel->setText(kNameLabel);
    m_nameLabel->hide();
    m_nameEntry->setObjectName("nameEntry");
    m_nameEntry->setGeometry(40, 40, 121, 18);
    m_nameEntry->setMaxLength(kNameLength);
    m_nameEntry->hide();
    m_ownerLabel->setFont(FormFont(kSmallPixels));
    m_ownerLabel->hide();
    m_okButton->setObjectName("okButton");
    m_okButton->setGeometry(12, 60, 156, 21);
    // As the default button it also answers Enter pressed in the name entry.
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, [this] { RegisterOrClose(); });

    // Comes before the scaling because it fits the title label at the designed size.
    Load();
    ScaleForm(*this, m_scale);
    FitToScale();
}

// ScaleForm needs the old scale as well, so m_scale changes only after that call, yet before
// FitToScale and the repaint, which read the new one.
void AboutBox::Rescale(int scale) {
    ScaleForm(*this, scale, m_scale);
    m_scale = scale;
    FitToScale();
    update();
}

void AboutBox::FitToScale() {
    // A larger font is not always exactly as much wider.
    m_titleLabel->adjustSize();
    m_creditLabel->adjustSize();
    // The owner's icon, else the application's: the program icon, its own
    // pixels enlarged, as sharp as the skin.
    m_icon->setPixmap(windowIcon().pixmap(32, 32).scaled(
        32 * m_scale, 32 * m_scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void AboutBox::Load() {
    // The caption names the program as the title does: "KORIMBA" or its
    // kana form, the title's part before " Ver".
    m_titleLabel->setText(QString::fromStdString(m_title));
    m_titleLabel->adjustSize();
    // "KORIMBA Ver 0.15" is cut to "KORIMBA" before the suffix; a title without the mark is kept
    // whole, as find then gives npos.
    setWindowTitle(QString::fromStdString(m_title.substr(0, m_title.find(kTitleVersionMark)) +
                                          kCaptionSuffix));

    if (!m_pet.State().OwnerName.empty()) {
        ShowOwner();
        return;
    }
    m_okButton->setText(kRegister);
    m_nameLabel->show();
    m_nameEntry->show();
    m_nameEntry->setFocus();
}

// One button serves both forms: the first click with a name registers it, the next closes the box.
// A click with nothing typed leaves the form as it is.
void AboutBox::RegisterOrClose() {
    if (!m_pet.State().OwnerName.empty()) {
        close();
        return;
    }
    if (m_nameEntry->text().isEmpty()) return;
    // Must precede ShowOwner, which reads the name back from the pet rather than from the entry.
    m_pet.NewPet(m_nameEntry->text().toStdString());
    m_nameEntry->hide();
    m_nameLabel->hide();
    ShowOwner();
}

// The owner label lies over the place of the name entry, so the entry has to be hidden by now.
void AboutBox::ShowOwner() {
    m_okButton->setText(kOk);
    m_ownerLabel->setText(QString::fromStdString(kOwnerPrefix + m_pet.State().OwnerName));
    m_ownerLabel->show();
    m_okButton->setFocus();
}

void AboutBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // At scale 2 the shadow row 36 covers pixels 72 and 73, and the light rows 74 to 77.
    painter.scale(m_scale, m_scale);
    painter.fillRect(0, kLineY, kWidth, 1, kShadowLine);
    painter.fillRect(0, kLineY + 1, kWidth, 2, kLightLine);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // Caught before QDialog, whose own Escape would dismiss the box and lose a typed name.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_pet.State().OwnerName.empty() && m_nameEntry->text().isEmpty())
            close();
        else
            m_okButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace korimba
