#pragma once
// Connects the editing agents' users (the assistant, the expert batch and the
// --agent mode) to the provider clients, once per process at start-up.

namespace qf::app {

void installAgentProviders();

}  // namespace qf::app
