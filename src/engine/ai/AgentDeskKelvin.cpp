#include "engine/ai/AgentDeskKelvin.h"

#include <algorithm>
#include <cmath>

namespace qf {

double agentDeskKelvin(double value, double now, double shot) {
    double k = std::abs(value) < 2000 ? now + value : value;
    k = std::clamp(k, now - 1500, now + 1500);
    k = std::max({k, shot - 2500, 2500.0});
    k = std::min({k, shot + 2500, 10000.0});
    return std::round(k / 50.0) * 50.0;
}

}  // namespace qf
