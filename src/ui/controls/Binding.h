#pragma once
// A two-way link from a control to one value a model holds. The control
// reads through `get` and writes through `set`; a gesture (drag, typing)
// brackets its writes with begin() and end(). The link notes the photo open
// at begin(): when another photo is opened before the gesture ends (undo to
// another photo, a batch result, a tethered arrival), later writes of that
// gesture are dropped, so they never land in the new photo.
#include <functional>
#include <utility>

namespace qf::ui {

template <typename T>
class Binding {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // The identity of the photo open now (null for none).
    using PhotoId = std::function<const void*()>;

    Binding() = default;
    Binding(Getter get, Setter set, PhotoId photo = {})
        : get_(std::move(get)), set_(std::move(set)), photo_(std::move(photo)) {}

    T get() const { return get_ ? get_() : T{}; }
    // A write outside a gesture always lands; inside one, only on its photo.
    void set(const T& value) const {
        if (!set_ || stale()) return;
        set_(value);
    }
    void begin() {
        inGesture_ = true;
        start_ = currentPhoto();
    }
    void end() { inGesture_ = false; }
    bool inGesture() const { return inGesture_; }
    const PhotoId& photoId() const { return photo_; }
    // Another photo was opened since the gesture began.
    bool stale() const { return inGesture_ && currentPhoto() != start_; }

private:
    const void* currentPhoto() const { return photo_ ? photo_() : nullptr; }

    Getter get_;
    Setter set_;
    PhotoId photo_;
    bool inGesture_ = false;
    const void* start_ = nullptr;
};

}  // namespace qf::ui
