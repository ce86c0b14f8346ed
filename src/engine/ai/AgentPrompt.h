#pragma once
// Texts sent to the language models that every client shares: the editing
// agent's system prompt and the note asking for English replies.
#include <QString>

namespace qf {

// Twenty-one lines joined by line feeds, no line feed after the last.
const QString& agentSystemPrompt();
// "\n\nIMPORTANT: the user reads English. …", appended when the interface is English.
const QString& englishReplyNote();
// The text, followed by the English note when the interface language is English.
QString withReplyNote(const QString& text);

}  // namespace qf
