#pragma once
// The thumbnails the grid and filmstrip paint, as pixmaps scaled for one
// cell box. Keyed by photo path, the photo's thumbnail version, the box size
// in device pixels; an edited photo's thumbnail comes from the library's own
// cache at once, any other from the shared thumbnail loader. An edited photo
// whose edited thumbnail the library is still rendering shows as loading,
// never unedited; when that render fails, the loader's thumbnail stands in.
//
// Only what a view asks for while painting is loaded, and only while it is in
// view: setInView() raises the cancel flag of every waiting load of a photo
// no longer shown, so the loader skips its read. Results come back to the main
// thread and are kept only when the photo's version is still the one asked
// for; `arrived` then names the photo. A load that answered empty is
// remembered for that version, so the cell draws a still placeholder instead
// of a spinner; a new version tries again.
//
// A thumbnail at hand is scaled to its box once: quickly on the main thread
// for the frame that first shows it, smoothly on a worker right after; the
// smooth picture replaces the quick one and `arrived` names the photo again.
//
// Main thread only.
#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QImage>

#include <atomic>
#include <memory>

namespace qf {
class LibraryModel;
class Thumbnails;
}  // namespace qf

namespace qf::ui {

class ThumbnailFeed : public QObject {
    Q_OBJECT
public:
    enum class State { loading, ready, failed };
    struct Thumb {
        State state = State::loading;
        QPixmap pixmap;  // ready: fitted into the box, keeping the aspect ratio
    };

    // `loader` is the shared thumbnail service unless a test gives another.
    explicit ThumbnailFeed(LibraryModel& library, Thumbnails* loader = nullptr, QObject* parent = nullptr);
    // Files as they are, outside any tab's library (the folder browser):
    // no edited thumbnails, one version per photo.
    explicit ThumbnailFeed(Thumbnails* loader = nullptr, QObject* parent = nullptr);

    // The photo's thumbnail for a box of `box` device pixels; asks for it when not at hand.
    Thumb thumbnail(const QString& path, QSize box, qreal pixelRatio);
    // The photos now in view: waiting loads of every other photo are given up.
    void setInView(const QSet<QString>& paths);
    // Loads asked for and not answered yet.
    int pendingCount() const { return int(pending_.size()); }
    // Smooth scales not landed yet.
    int scalingCount() const { return int(scaling_.size()); }

signals:
    void arrived(const QString& path);

private:
    struct Pending {
        int version = 0;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    void request(const QString& path, int version);
    void landed(const QString& path, int version, const QImage& image);
    static QString keyOf(const QString& path, int version, QSize box);
    // Fitted into the box, keeping the aspect ratio; rounded corners when it fills the box. Any thread.
    static QImage fitted(const QImage& source, QSize box, qreal pixelRatio, Qt::TransformationMode mode);
    static QPixmap toPixmap(QImage image, qreal pixelRatio);
    static int costOf(const QPixmap& pixmap);
    void smooth(const QString& key, const QString& path, const QImage& source, QSize box, qreal pixelRatio);

    int versionOf(const QString& path) const;

    LibraryModel* library_;  // null: plain files
    Thumbnails& loader_;
    QCache<QString, QPixmap> pixmaps_;      // cost in kilobytes
    QCache<QString, QPixmap> roughs_;       // quick scales until their smooth ones land
    QSet<QString> scaling_;                 // keys whose smooth scale is under way
    QHash<QString, Pending> pending_;       // by path
    QHash<QString, int> failed_;            // path → the version whose load answered empty
};

}  // namespace qf::ui
