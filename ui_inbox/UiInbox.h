#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace korimba {

// Where a worker thread's finished work reaches the UI thread. The worker
// keeps its results under a mutex of its own and calls Post; the UI thread
// then runs deliver, which takes them. The posted event carries nothing and
// is never read here, so what a worker made reaches this side only through
// that mutex (which ThreadSanitizer sees), not through Qt's own locks (which
// it does not). Lives on the UI thread; events posted to it die with it.
class UiInbox final : public QObject {
public:
    explicit UiInbox(std::function<void()> deliver) : m_deliver(std::move(deliver)) {}

    // From any thread.
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

protected:
    // Any event delivers: delivering with nothing come back does nothing.
    bool event(QEvent* event) override {
        m_deliver();
        return QObject::event(event);
    }

private:
    std::function<void()> m_deliver;
};

}  // namespace korimba
