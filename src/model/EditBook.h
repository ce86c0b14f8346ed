#pragma once
// The per-project store of everything kept per photo: the recipe, the named
// snapshots and the metadata record, keyed by photoKey(). One book per project
// tab, shared by the editor, the library, batches and tethering, and called
// from the main thread and from workers alike: one lock guards the three
// dictionaries and is held only around a lookup or a store, never while calling
// out. A real change posts the owner's callback to the main thread as a task of
// its own, after the operation has returned.
//
// The book never touches the disk except to import the legacy edit files.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "recipe/Adjustments.h"
#include "recipe/EditSnapshot.h"
#include "recipe/PhotoMeta.h"

namespace qf {

class EditBook {
public:
    using Edits = QMap<QString, Adjustments>;
    using Snapshots = QMap<QString, QList<EditSnapshot>>;
    using Metas = QMap<QString, PhotoMeta>;
    using Callback = std::function<void()>;

    // The dictionaries are taken as they are (entries equal to the neutral
    // recipe, empty lists or empty records stay until next written).
    explicit EditBook(Edits edits = {}, Snapshots snapshots = {}, Metas metas = {});
    EditBook(const EditBook&) = delete;
    EditBook& operator=(const EditBook&) = delete;

    // The photo's stored recipe, or nothing when it is unedited.
    std::optional<Adjustments> load(const QString& photoPath) const;
    // Stores the recipe; the neutral recipe removes the entry. Calls back only
    // when the stored state really changed.
    void save(const Adjustments& recipe, const QString& photoPath);
    // Stores the recipe only while the photo has none (or the neutral one),
    // in one step under the lock, so a background edit never replaces a
    // recipe the user made meanwhile. True when it was stored.
    bool saveIfUnedited(const Adjustments& recipe, const QString& photoPath);
    // Reads the photo's recipe (nothing when unedited), makes the new one
    // from it and stores that, in one step under the lock, so two writers
    // never lose each other's change. `change` must not call the book.
    // Returns the recipe stored.
    Adjustments update(const QString& photoPath,
                       const std::function<Adjustments(const std::optional<Adjustments>&)>& change);

    QList<EditSnapshot> snapshots(const QString& photoPath) const;
    // Replaces the list (an empty list removes the entry). Always calls back.
    void setSnapshots(const QList<EditSnapshot>& list, const QString& photoPath);

    // The photo's record, or the empty record.
    PhotoMeta meta(const QString& photoPath) const;
    // Stores the record (the empty record removes the entry). Calls back only
    // when the record differs from the one stored before.
    void setMeta(const PhotoMeta& record, const QString& photoPath);

    // Takes the recipes of the legacy edit files of the given photos that have
    // no recipe yet, then moves each file whose recipe was taken into the
    // retired folder. Never calls back.
    void importEarlierEdits(const QStringList& photoPaths);
    // The project was saved: the imported recipes are in its file now.
    void keepEarlierEdits();
    // The project is closed without saving: the legacy files imported by this
    // book go back into the Edits folder, so the next opening imports them again.
    void returnEarlierEdits();

    // Copies of the whole dictionaries, each taken under the lock on its own.
    Edits allEdits() const;
    Snapshots allSnapshots() const;
    Metas allMetas() const;

    // For the metadata helpers: runs `read` on the records under the lock.
    template <typename Read>
    auto readMetas(Read&& read) const {
        std::lock_guard guard(lock_);
        return std::forward<Read>(read)(std::as_const(metas_));
    }

    // The change callback, run on the main thread. Set once by the owner while
    // it sets up the tab; the value in place at the time of a change is used.
    Callback onChange() const;
    void setOnChange(Callback callback);
    // Counts real changes. The notice of a change arrives later on the main
    // thread; an owner that saved in between compares counts to tell whether
    // the notice is about something its save already holds.
    std::uint64_t changeCount() const;

private:
    // Posts `callback` (if any) to the main thread; never runs it here.
    static void post(const Callback& callback);
    // Stores under the held lock; true when the stored state changed.
    bool storeLocked(const QString& key, const Adjustments& recipe);

    mutable std::mutex lock_;  // not re-entrant; guards every member below
    Edits edits_;
    Callback onChange_;
    Snapshots snaps_;
    Metas metas_;
    QStringList importedPhotos_;
    std::uint64_t changeCount_ = 0;  // photos whose legacy file this book retired
};

}  // namespace qf
