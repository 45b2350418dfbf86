#include "tageditor/TagWorkers.h"

#include <QMetaObject>

#include <utility>

namespace korimba {

namespace {

// Two files scanned at once keep a disk busy; more only compete for it.
constexpr int kReadThreads = 2;

}  // namespace

TagWorkers::TagWorkers() {
    m_reads.setMaxThreadCount(kReadThreads);
    m_writes.setMaxThreadCount(1);
}

TagWorkers::~TagWorkers() {
    m_writes.waitForDone();
    m_reads.waitForDone();
}

void TagWorkers::Start(QThreadPool& pool, QObject* requester, Job job) {
    ++m_pending;
    pool.start([this, editor = QPointer<QObject>(requester), job = std::move(job)] {
        std::function<void()> done = job();
        // The inbox outlives every job: the destructor waits for them.
        QMetaObject::invokeMethod(
            &m_inbox,
            [this, editor, done = std::move(done)] {
                --m_pending;
                if (editor) done();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace korimba
