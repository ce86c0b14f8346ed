#pragma once
// A button that takes another's place under the pointer without the
// person's doing (a run ending by itself puts "Gửi" where "Dừng" was) would
// take the click aimed a moment late at the button before it. For that
// moment after the swap the new button's clicks are read as late clicks on
// the old one and ignored. The clock can be replaced, so the moment is
// checked without waiting for it. Main thread only.
#include <QtGlobal>

#include <functional>
#include <optional>

namespace qf::ui {

class LateClickGuard {
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    // How long after a swap a click still belongs to the button before.
    static constexpr qint64 kMomentMs = 1000;

    LateClickGuard();
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The button has just taken the other's place.
    void swapped();
    // A click now was aimed at the button that was there before.
    bool late() const;

private:
    Clock clock_;
    std::optional<qint64> swappedAt_;
};

}  // namespace qf::ui
