#include "ui/common/LateClickGuard.h"

#include <chrono>

namespace qf::ui {

LateClickGuard::LateClickGuard()
    : clock_([] {
          return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      }) {}

void LateClickGuard::swapped() { swappedAt_ = clock_(); }

bool LateClickGuard::late() const { return swappedAt_ && clock_() - *swappedAt_ < kMomentMs; }

}  // namespace qf::ui
