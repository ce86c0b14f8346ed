#pragma once
// One sentence for whatever an AI provider threw: its own error types carry a
// Vietnamese description; a transport failure is described as the advice
// requests describe it; anything else falls back to the agent's generic one.
#include <QString>

#include <exception>

namespace qf {

QString aiFailureText(std::exception_ptr error);

}  // namespace qf
