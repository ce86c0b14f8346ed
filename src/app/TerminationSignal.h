#pragma once
// SIGTERM handled inside the event loop: the signal handler only writes a
// byte to a pipe; a socket notifier on the main thread reads it and runs the
// handler given here, then the process ends at once with status 0 through
// std::_Exit, so no static destructor races the worker threads still running.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace qf::app {

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    // Installs the handler for SIGTERM; `beforeExit` runs on the main thread.
    explicit TerminationSignal(std::function<void()> beforeExit, QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    void received();

    std::function<void()> beforeExit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qf::app
