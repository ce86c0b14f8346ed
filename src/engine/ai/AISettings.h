#pragma once
// Where the OpenAI-compatible chat-completions server on the user's local
// network is, and which model to ask it for. Read from the settings store on
// every call (nothing cached). Any thread.
#include <QString>

namespace qf::AISettings {

inline constexpr const char* kUrlKey = "ai.url";
inline constexpr const char* kModelKey = "ai.model";

// An example address of the server (plain http, port 8000, base path /v1),
// shown only as the address field's placeholder. Nothing is ever sent there:
// a photo goes only to an address the person has set.
QString placeholderUrl();
inline constexpr const char* kDefaultModel = "qwen3.6-27b";

// "ai.url" without surrounding spaces and tabs, then without surrounding
// slashes; empty when that leaves nothing (no address set: nothing is sent).
QString url();
// "ai.model" without surrounding spaces and tabs; the default model when blank.
QString model();

// The label of the address field in the AI settings: the message of a
// missing address names the field by it.
QString addressLabel();

}  // namespace qf::AISettings
