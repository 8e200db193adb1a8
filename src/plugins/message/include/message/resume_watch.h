#pragma once

#include <QObject>
#include <functional>

namespace qel::message {

// The system's word that it woke from sleep: logind's PrepareForSleep(false) on the system bus,
// where there is one. Without a system bus nothing is heard and nothing fails.
class resume_watch : public QObject {
    Q_OBJECT
public:
    explicit resume_watch(std::function<void()> resumed);
    // Whether logind's signal is being listened to.
    bool listening() const { return listening_; }

public Q_SLOTS:
    // logind's signal: true before sleeping, false after waking.
    void PrepareForSleep(bool sleeping);

private:
    std::function<void()> resumed_;
    bool listening_ = false;
};

}  // namespace qel::message
