/*
 * Holds the recipes, snapshots and metadata of photos in memory, in maps keyed by photoKey and
 * guarded by lock_. Methods that change a map through a save or set call also raise changeCount_
 * and copy the callback while locked, then post it after the lock is released. Recipes from
 * per-photo legacy files enter through importEarlierEdits, which remembers the files it moved
 * aside until keepEarlierEdits forgets them or returnEarlierEdits puts them back.
 */
#include "model/EditBook.h"

#include <QSet>

#include "core/AtomicFile.h"
#include "core/DispatchQueue.h"
#include "model/LegacyEdits.h"
#include "model/PhotoKey.h"

namespace qf {

EditBook::EditBook(Edits edits, Snapshots snapshots, Metas metas)
    : edits_(std::move(edits)), snaps_(std::move(snapshots)), metas_(std::move(metas)) {}

std::uint64_t EditBook::changeCount() const {
    std::lock_guard guard(lock_);
    return changeCount_;
}

void EditBook::post(const Callback& callback) {
    if (callback) postToMain(callback);
}

std::optional<Adjustments> EditBook::load(const QString& photoPath) const {
    std::lock_guard guard(lock_);
    auto it = edits_.constFind(photoKey(photoPath));
    if (it == edits_.cend()) return std::nullopt;
    return *it;
}

// Returns false only when a non-neutral recipe is already stored, which is then left alone. The
// test and the write share one lock, so no other save can slip in between.
bool EditBook::saveIfUnedited(const Adjustments& recipe, const QString& photoPath) {
    Callback callback;
    {
        std::lock_guard guard(lock_);
        const QString key = photoKey(photoPath);
        const auto it = edits_.find(key);
        if (it != edits_.end() && !(*it == Adjustments::neutral())) return false;
        // Nothing to store for a neutral recipe: this succeeds without a count or a callback.
        if (recipe == Adjustments::neutral()) return true;
        if (it == edits_.end())
            edits_.insert(key, recipe);
        else
            *it = recipe;
        ++changeCount_;
        callback = onChange_;
    }
    post(callback);
    return true;
}

// The caller must hold lock_. A neutral recipe is represented by having no entry, so storing one
// erases the key. Returns whether the book changed, which decides if the callers post the
// callback.
bool EditBook::storeLocked(const QString& key, const Adjustments& recipe) {
    auto it = edits_.find(key);
    bool changed;
    if (recipe == Adjustments::neutral()) {
        changed = it != edits_.end();
        if (changed) edits_.erase(it);
    } else if (it == edits_.end()) {
        edits_.insert(key, recipe);
        changed = true;
    } else {
        // Compared before storing: a recipe holding a NaN never equals the
        // stored one, so storing it always counts as a change.
        changed = !(*it == recipe);
        *it = recipe;
    }
    if (changed) ++changeCount_;
    return changed;
}

void EditBook::save(const Adjustments& recipe, const QString& photoPath) {
    Callback callback;
    {
        std::lock_guard guard(lock_);
        if (!storeLocked(photoKey(photoPath), recipe)) return;
        callback = onChange_;
    }
    post(callback);
}

// Reads, changes and stores as one step under lock_, so no concurrent save is lost. Other calls on
// the book wait while `change` runs, so it should be short. It gets nullopt for a photo without an
// entry, and its result is returned even if nothing changed.
Adjustments EditBook::update(const QString& photoPath,
                             const std::function<Adjustments(const std::optional<Adjustments>&)>& change) {
    Callback callback;
    Adjustments stored;
    {
        std::lock_guard guard(lock_);
        const QString key = photoKey(photoPath);
        const auto it = edits_.constFind(key);
        stored = change(it == edits_.cend() ? std::nullopt : std::optional<Adjustments>(*it));
        if (!storeLocked(key, stored)) return stored;
        callback = onChange_;
    }
    post(callback);
    return stored;
}

QList<EditSnapshot> EditBook::snapshots(const QString& photoPath) const {
    std::lock_guard guard(lock_);
    return snaps_.value(photoKey(photoPath));
}

// The old list is not compared, so every call counts as a change, even one that sets the same list
// again.
void EditBook::setSnapshots(const QList<EditSnapshot>& list, const QString& photoPath) {
    Callback callback;
    {
        std::lock_guard guard(lock_);
        const QString key = photoKey(photoPath);
        if (list.isEmpty())
            snaps_.remove(key);
        else
            snaps_.insert(key, list);
        ++changeCount_;
        callback = onChange_;
    }
    post(callback);
}

PhotoMeta EditBook::meta(const QString& photoPath) const {
    std::lock_guard guard(lock_);
    return metas_.value(photoKey(photoPath));
}

void EditBook::setMeta(const PhotoMeta& record, const QString& photoPath) {
    Callback callback;
    {
        std::lock_guard guard(lock_);
        const QString key = photoKey(photoPath);
        // Must be evaluated before the map is written. A photo without a record compares as a
        // default PhotoMeta.
        const bool changed = !(metas_.value(key) == record);
        if (record.isEmpty())
            metas_.remove(key);
        else
            metas_.insert(key, record);
        if (!changed) return;
        ++changeCount_;
        callback = onChange_;
    }
    post(callback);
}

// Works in three stages: read the files of photos that have no recipe, insert what was decoded,
// then move the used files aside. The lock is dropped between stages, so the keys are checked
// again before inserting. Neither changeCount_ nor the callback is touched.
void EditBook::importEarlierEdits(const QStringList& photoPaths) {
    QMap<QString, Adjustments> found;
    for (const QString& photo : photoPaths) {
        const QString key = photoKey(photo);
        {
            std::lock_guard guard(lock_);
            if (edits_.contains(key)) continue;  // its legacy file, if any, stays where it is
        }
        // Files are read and decoded without the lock.
        auto text = tryReadFile(EditStore::file(photo));
        if (!text) continue;
        auto recipe = Adjustments::fromJsonText(*text);
        if (!recipe) continue;  // undecodable files stay in place
        found.insert(key, std::move(*recipe));
    }
    if (found.isEmpty()) return;

    QSet<QString> taken;
    {
        std::lock_guard guard(lock_);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            if (edits_.contains(it.key())) continue;  // saved meanwhile: the book's recipe wins
            edits_.insert(it.key(), it.value());
            taken.insert(it.key());
        }
    }
    // Only files whose recipe is now in the book are moved aside; a file whose
    // recipe lost to a newer save stays and is looked at again next time.
    QStringList retired;
    for (const QString& photo : photoPaths) {
        const QString key = photoKey(photo);
        if (!taken.contains(key)) continue;
        EditStore::retire(photo);
        retired << key;
        // Dropping the key means a photo listed twice is retired and recorded once.
        taken.remove(key);
    }
    std::lock_guard guard(lock_);
    // Appended, so the files of several imports add up until they are kept or returned.
    importedPhotos_ << retired;
}

// Leaves the retired files where they are; a later returnEarlierEdits no longer touches them.
void EditBook::keepEarlierEdits() {
    std::lock_guard guard(lock_);
    importedPhotos_.clear();
}

void EditBook::returnEarlierEdits() {
    QStringList photos;
    {
        std::lock_guard guard(lock_);
        // Swapping empties the member under the lock, so a second call finds nothing to return and
        // the file work below runs unlocked. The imported recipes stay in the book.
        photos.swap(importedPhotos_);
    }
    for (const QString& photo : photos) EditStore::unretire(photo);
}

// Returned by value, so the caller's copy is unaffected by later saves.
EditBook::Edits EditBook::allEdits() const {
    std::lock_guard guard(lock_);
    return edits_;
}

EditBook::Snapshots EditBook::allSnapshots() const {
    std::lock_guard guard(lock_);
    return snaps_;
}

EditBook::Metas EditBook::allMetas() const {
    std::lock_guard guard(lock_);
    return metas_;
}

EditBook::Callback EditBook::onChange() const {
    std::lock_guard guard(lock_);
    return onChange_;
}

// A change that has already copied the previous callback still posts that one.
void EditBook::setOnChange(Callback callback) {
    std::lock_guard guard(lock_);
    onChange_ = std::move(callback);
}

}  // namespace qf
