#pragma once
// Events of one folder through inotify on the main thread's event loop. Unlike
// a plain change watcher it tells when a file was closed after writing or
// moved in whole, so callers know a file is complete instead of guessing from
// its size. Main thread only.
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace qf::platform {

class FolderWatcher : public QObject {
    Q_OBJECT
public:
    explicit FolderWatcher(QObject* parent = nullptr);
    ~FolderWatcher() override;

    // Watches the folder (not its sub-folders). False when it cannot be watched.
    bool start(const QString& folder);
    void stop();
    bool isWatching() const { return fd_ >= 0; }

signals:
    // A file was created or written to and is still open.
    void fileWriting(const QString& name);
    // A file was closed after writing, or moved into the folder whole.
    void fileComplete(const QString& name);
    // Events were lost (the kernel queue overflowed) or an entry went away: look again.
    void rescan();
    // The folder itself was deleted, moved away or unmounted.
    void folderGone();

private:
    void drain();

    int fd_ = -1;
    int watch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qf::platform
