#pragma once
// The agent desk's rule for a RAW white-balance temperature someone proposes
// (an agent's tool call, the candidate pick, the look matching): a small
// value is a change of the current temperature, and the result stays near
// both the current and the as-shot temperature. Pure; any thread.

namespace qf {

// value, now and shot in kelvin. |value| < 2000 is an offset from `now`;
// the result is held within now ± 1500, raised to at least shot − 2500 and
// 2500, lowered to at most shot + 2500 and 10000 (the upper limits win when
// they conflict) and rounded to a multiple of 50 (halves away from zero).
double agentDeskKelvin(double value, double now, double shot);

}  // namespace qf
