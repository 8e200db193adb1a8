/*
 * Calls the given function when the system wakes from sleep, by listening to logind's
 * PrepareForSleep signal on the system bus.
 */
#include "message/resume_watch.h"

#include <QDBusConnection>
#include <utility>

namespace qel::message {

resume_watch::resume_watch(std::function<void()> resumed) : resumed_(std::move(resumed)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus no subscription is tried and listening_ stays false. The slot is looked
    // up by its text signature, so renaming it or changing its parameter breaks the connection at
    // run time, not at build time.
    listening_ = bus.isConnected() &&
                 bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                             this, SLOT(PrepareForSleep(bool)));
}

// logind sends true before sleeping and false after waking, so only false counts as a resume.
void resume_watch::PrepareForSleep(bool sleeping) {
    if (!sleeping && resumed_) resumed_();
}

}  // namespace qel::message
