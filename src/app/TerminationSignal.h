#pragma once
// SIGTERM, SIGINT (Ctrl-C in the terminal the window was started from) and
// SIGHUP (that terminal closed) handled inside the event loop, each unless it
// was ignored at start (nohup, a background job): the signal handler only writes a
// byte to a pipe; a socket notifier on the main thread reads it and runs the
// handler given here, then the process ends at once with status 0 through
// std::_Exit, so no static destructor races the worker threads still running.
// Either way no temporary of a file being written is left behind.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace qf::app {

// For the headless modes, which have no event loop to wait in: SIGINT
// (Ctrl-C), SIGTERM, SIGHUP and SIGQUIT remove the temporaries of the files
// still being written, then end the process as the signal would have.
void installHeadlessTermination();

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    // Installs the handler for those signals; `beforeExit` runs on the main thread.
    explicit TerminationSignal(std::function<void()> beforeExit, QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    void received();

    std::function<void()> beforeExit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qf::app
