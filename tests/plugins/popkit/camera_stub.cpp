// A capture library for the tests: "StartCapture" answers 1 when it runs on the application's
// thread (as the real library must) and 0 anywhere else.
#include <QCoreApplication>
#include <QThread>

extern "C" __attribute__((visibility("default"))) unsigned char StartCapture() {
    return qApp && QThread::currentThread() == qApp->thread() ? 1 : 0;
}
