#pragma once
// Work on an image begun on a thread of its own ahead of the restoration
// that will want it: an export begins it as soon as its base is decoded, so
// it runs beside the detections the export waits for instead of after them.
// The restoration of that very image takes its result (taken) rather than
// working it out again; it finds nothing for another image, nor for other
// settings where a `Tag` tells them apart. The work is not left running past
// the object that began it.
#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "imaging/Image.h"

namespace qf::Restorer {

template <class T, class Tag = int>
class BegunAhead {
public:
    BegunAhead() = default;
    BegunAhead(const BegunAhead&) = delete;
    BegunAhead& operator=(const BegunAhead&) = delete;

    // Begins work() for `image`; where no thread can be had, nothing is
    // begun and the restoration works it out itself.
    template <class Work>
    void begin(const imaging::Image& image, Work work, Tag tag = {}) {
        std::shared_future<T> result;
        try {
            result = std::async(std::launch::async, std::move(work)).share();
        } catch (const std::system_error&) {
            return;
        }
        const std::lock_guard hold(lock());
        entries().push_back({this, image, std::move(tag), std::move(result)});
        begun_ = true;
    }

    ~BegunAhead() {
        if (!begun_) return;
        std::shared_future<T> result;
        {
            const std::lock_guard hold(lock());
            auto& all = entries();
            const auto it = std::find_if(all.begin(), all.end(), [this](const Entry& e) { return e.key == this; });
            if (it == all.end()) return;
            result = std::move(it->result);
            all.erase(it);
        }
        if (result.valid()) result.wait();
    }

    // Whether work was begun (a thread could be had for it).
    bool begun() const { return begun_; }

    // The work begun ahead for this very image (and tag), not waited for;
    // nothing when none was.
    static std::optional<std::shared_future<T>> pending(const imaging::Image& image, const Tag& tag = {}) {
        const std::lock_guard hold(lock());
        auto& all = entries();
        const auto it = std::find_if(all.begin(), all.end(),
                                     [&](const Entry& e) { return e.image.isSameAs(image) && e.tag == tag; });
        if (it == all.end()) return std::nullopt;
        return it->result;
    }

    // The same, waited for.
    static std::optional<T> taken(const imaging::Image& image, const Tag& tag = {}) {
        std::optional<std::shared_future<T>> result = pending(image, tag);
        if (!result) return std::nullopt;
        return result->get();
    }

private:
    // The work begun ahead, by the image each is of (a few exports at most
    // run at once).
    struct Entry {
        const void* key;
        imaging::Image image;
        Tag tag;
        std::shared_future<T> result;
    };
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::vector<Entry>& entries() {
        static std::vector<Entry> all;
        return all;
    }
    bool begun_ = false;
};

}  // namespace qf::Restorer
