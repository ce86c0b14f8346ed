/*
 * Turns inotify's raw events for one folder into Qt signals. start() opens a non-blocking
 * descriptor and ties it to a socket notifier, whose activation runs drain() from the event loop;
 * stop() gives both up. fd_ doubles as the state: at -1 nothing is watched, and drain() rechecks
 * it because a receiver may call stop() in the middle of a batch.
 */
#include "platform/FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace qf::platform {

FolderWatcher::FolderWatcher(QObject* parent) : QObject(parent) {}

FolderWatcher::~FolderWatcher() { stop(); }

bool FolderWatcher::start(const QString& folder) {
    stop();
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    const QByteArray path = folder.toLocal8Bit();
    watch_ = ::inotify_add_watch(fd_, path.constData(),
                                 IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                     IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_ONLYDIR);
    if (watch_ < 0) {
        // stop() calls close(), which can overwrite errno, so the cause of the failed watch is
        // kept for the caller.
        const int code = errno;
        stop();
        errno = code;
        return false;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderWatcher::drain);
    return true;
}

void FolderWatcher::stop() {
    delete notifier_;
    notifier_ = nullptr;
    if (fd_ >= 0) ::close(fd_);  // closing drops the watch
    fd_ = -1;
    watch_ = -1;
}

void FolderWatcher::drain() {
    alignas(struct inotify_event) char buffer[16384];
    bool gone = false, again = false;
    for (;;) {
        if (fd_ < 0) return;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // With IN_NONBLOCK an emptied queue fails with EAGAIN, which ends the loop here.
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // len counts the name's padding bytes too, so header plus len lands exactly on the
            // next event.
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
            const QString name = e->len ? QString::fromLocal8Bit(e->name) : QString();
            if (e->mask & IN_Q_OVERFLOW) again = true;
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED)) gone = true;
            if (name.isEmpty() || (e->mask & IN_ISDIR)) continue;
            if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
                emit fileComplete(name);
            else if (e->mask & (IN_CREATE | IN_MODIFY))
                emit fileWriting(name);
            else if (e->mask & (IN_DELETE | IN_MOVED_FROM))
                again = true;
            if (fd_ < 0) return;  // a receiver stopped us
        }
    }
    // One rescan covers the whole batch, however many entries vanished.
    if (again) emit rescan();
    if (gone) {
        // Stopping first lets a receiver of folderGone() call start() again.
        stop();
        emit folderGone();
    }
}

}  // namespace qf::platform
