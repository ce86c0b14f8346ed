#pragma once
// Where the OpenAI-compatible chat-completions server on the user's local
// network is, and which model to ask it for. Read from the settings store on
// every call (nothing cached). Any thread.
#include <QString>

namespace qf::AISettings {

inline constexpr const char* kUrlKey = "ai.url";
inline constexpr const char* kModelKey = "ai.model";

// The built-in address of the server (plain http, port 8000, base path /v1).
QString defaultUrl();
inline constexpr const char* kDefaultModel = "qwen3.6-27b";

// "ai.url" without surrounding spaces and tabs, then without surrounding
// slashes; the built-in address when that leaves nothing.
QString url();
// "ai.model" without surrounding spaces and tabs; the default model when blank.
QString model();

}  // namespace qf::AISettings
