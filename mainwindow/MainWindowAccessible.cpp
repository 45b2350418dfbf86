/*
 * Presents the skinned controls, which are no widgets, to screen readers as children of the main
 * window's accessible object. The factory builds that object when Qt asks for the window's
 * interface, and it makes and registers one child per entry of MainControls(), in the same order.
 * Questions flow from a child to the window's Control functions, so a child holds no state but the
 * text it last told. Changes flow the other way: TellShownChanged picks the children by their
 * index in MainControls() and sends Qt an event for each, so the two orders must stay equal.
 */
#include "mainwindow/MainWindowAccessible.h"

#include <QAccessibleWidget>
#include <QKeySequence>
#include <QWindow>

#include <vector>

#include "mainwindow/MainKeys.h"
#include "mainwindow/MainWindow.h"

namespace korimba {

namespace {

struct Range {
    int minimum, maximum;
};

// The limits a slider reports along with its value; a value of 150 is within range for the balance
// but not for any other bar.
Range RangeOf(ControlShows shows) {
    return shows == ControlShows::Balance ? Range{0, 200} : Range{0, 100};
}

// The key of the main window that runs a button's action, if one does.
QString KeyOf(PanelAction action) {
    // Asks the window's own key table about each candidate, so a key is named only if pressing it
    // without modifiers runs this action. The first match wins; an action that none of these keys
    // runs gives an empty string.
    for (const int key : {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_L})
        if (CommandOfKey(key, Qt::NoModifier).action == action) return QKeySequence(key).toString();
    return {};
}

// One control of the window. It has no object of its own: the window's
// accessible object makes it and registers it, and deletes it with itself.
class ControlAccessible : public QAccessibleInterface,
                          public QAccessibleValueInterface,
                          public QAccessibleActionInterface,
                          public QAccessibleTextInterface {
public:
    ControlAccessible(MainWindow& window, const MainControl& control)
        : m_window(window), m_control(control) {}

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    // Null until the window has a native handle.
    QWindow* window() const override { return m_window.windowHandle(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(&m_window);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: return QString::fromUtf8(m_control.name);
        case QAccessible::Value: return m_window.ControlText(m_control);
        case QAccessible::Accelerator: return KeyOf(m_control.action);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return m_window.ControlOnScreen(m_control); }
    QAccessible::Role role() const override {
        switch (m_control.role) {
        case ControlRole::Button: return QAccessible::Button;
        case ControlRole::Slider: return QAccessible::Slider;
        case ControlRole::Text: return QAccessible::StaticText;
        case ControlRole::Picture: return QAccessible::Animation;
        }
        return QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        // Also decides whether childAt() can find this control, so a control hidden by rolling the
        // window up is not hit either.
        state.invisible = !m_window.ControlSeen(m_control);
        state.readOnly = m_control.role == ControlRole::Text;
        return state;
    }
    // Offers each control only the interface that fits its role. The casts matter: the result is a
    // void pointer, and each base lies at its own address inside the object, so a plain this would
    // be read as the wrong type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        switch (type) {
        case QAccessible::ValueInterface:
            return m_control.role == ControlRole::Slider
                       ? static_cast<QAccessibleValueInterface*>(this)
                       : nullptr;
        case QAccessible::ActionInterface:
            return m_control.role == ControlRole::Button
                       ? static_cast<QAccessibleActionInterface*>(this)
                       : nullptr;
        case QAccessible::TextInterface:
            return m_control.role == ControlRole::Text
                       ? static_cast<QAccessibleTextInterface*>(this)
                       : nullptr;
        default: return nullptr;
        }
    }

    // The bars' values.
    QVariant currentValue() const override { return m_window.ControlValue(m_control); }
    // A value that does not convert to a number arrives as 0. The range is not applied here; the
    // number goes to the window as it came.
    void setCurrentValue(const QVariant& value) override {
        m_window.SetControlValue(m_control, value.toInt());
    }
    QVariant maximumValue() const override { return RangeOf(m_control.shows).maximum; }
    QVariant minimumValue() const override { return RangeOf(m_control.shows).minimum; }
    QVariant minimumStepSize() const override { return 1; }

    // A button's press: what a click on it runs.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) m_window.PressControl(m_control);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        const QString key = KeyOf(m_control.action);
        // Without a key the list is empty, rather than holding one empty string.
        return name == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }

    // A display's text, which can be read but neither selected nor edited.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end is exclusive while mid() wants a length: 2 to 7 gives the five characters from index
    // 2.
    QString text(int start, int end) const override {
        return m_window.ControlText(m_control).mid(start, end - start);
    }
    int characterCount() const override { return int(m_window.ControlText(m_control).size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports the whole text as a single run without attributes, whatever offset was asked for.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Tells of a new text, with the one told before replaced.
    void TellText() {
        const QString now = m_window.ControlText(m_control);
        if (now == m_told) return;
        // Built before m_told is overwritten, since it needs the old text. The change is told as a
        // whole from position 0: going from "Song A" to "Song B" removes all of the first and
        // inserts all of the second.
        QAccessibleTextUpdateEvent event(this, 0, m_told, now);
        m_told = now;
        QAccessible::updateAccessibility(&event);
    }

private:
    MainWindow& m_window;
    // A reference into the list of MainControls(), which must therefore outlive this object.
    const MainControl& m_control;
    // Empty at first, so the first text told replaces nothing. Changes while no screen reader
    // listens do not reach it.
    QString m_told;
};

class MainWindowAccessible : public QAccessibleWidget {
public:
    explicit MainWindowAccessible(MainWindow& window)
        : QAccessibleWidget(&window, QAccessible::Window) {
        for (const MainControl& control : MainControls()) {
            auto* child = new ControlAccessible(window, control);
            // Registering hands the child to Qt's cache. The id is what events name it by, as it
            // has no QObject, and what the destructor needs to delete it.
            m_children.push_back({child, QAccessible::registerAccessibleInterface(child)});
        }
    }
    ~MainWindowAccessible() override {
        // The cache would otherwise keep the children, with their references to the window, after
        // this object is gone.
        for (const Child& child : m_children) QAccessible::deleteAccessibleInterface(child.id);
    }

    int childCount() const override { return int(m_children.size()); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? m_children[std::size_t(index)].control
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t index = 0; index < m_children.size(); ++index)
            if (m_children[index].control == child) return int(index);
        return -1;
    }
    // The topmost first, as the window finds the box under the mouse.
    QAccessibleInterface* childAt(int x, int y) const override {
        // Takes screen coordinates, as rect() does. Hidden controls are passed over, so one lying
        // beneath can still be found.
        for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
            if (!child->control->state().invisible && child->control->rect().contains(x, y))
                return child->control;
        return nullptr;
    }

    ControlAccessible* Control(std::size_t index) const { return m_children[index].control; }

private:
    struct Child {
        // Not owned through this pointer: the cache deletes it by its id.
        ControlAccessible* control;
        QAccessible::Id id;
    };
    std::vector<Child> m_children;
};

QAccessibleInterface* MainWindowFactory(const QString&, QObject* object) {
    // Goes by the object's real type, not the class name passed in. Null for anything else leaves
    // that object to Qt's other factories.
    if (auto* window = dynamic_cast<MainWindow*>(object)) return new MainWindowAccessible(*window);
    return nullptr;
}

}  // namespace

void InstallMainWindowAccessibility() {
    // A static local runs its initializer once, so repeated calls do not install the factory
    // again.
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(MainWindowFactory);
        return true;
    }();
}

void TellShownChanged(MainWindow& window, ControlShows shows) {
    // Spares fetching texts and building the accessible objects while nobody listens.
    if (!QAccessible::isActive()) return;
    auto* accessible =
        dynamic_cast<MainWindowAccessible*>(QAccessible::queryAccessibleInterface(&window));
    if (!accessible) return;
    const std::vector<MainControl>& controls = MainControls();
    for (std::size_t index = 0; index < controls.size(); ++index) {
        // The loop goes on after a match, because several controls may show the same thing.
        if (controls[index].shows != shows) continue;
        ControlAccessible* control = accessible->Control(index);
        if (controls[index].role == ControlRole::Slider) {
            // Sent on every call, even for an unchanged value; only texts are compared with what
            // was told before.
            QAccessibleValueChangeEvent event(control, control->currentValue());
            QAccessible::updateAccessibility(&event);
        } else {
            control->TellText();
        }
    }
}

}  // namespace korimba
