#pragma once
// The AI suggestion of one editor: the advice, the recipe it proposes after
// the self-check, and what applying it would change.
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "engine/ai/AIAdvice.h"
#include "engine/analysis/SuggestionChanges.h"
#include "recipe/Adjustments.h"

namespace qf {

struct Suggestion {
    AIAdvice advice;
    Adjustments result;
    std::vector<SuggestionChange> changes;  // in display order
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

struct AIState {
    enum class Kind { running, done, failed, idle };
    Kind kind = Kind::idle;
    QDateTime started;                     // running
    std::optional<Suggestion> suggestion;  // done
    QString failure;                       // failed: the sentence shown

    static AIState running(const QDateTime& at) { return {Kind::running, at, std::nullopt, {}}; }
    static AIState done(Suggestion s) { return {Kind::done, {}, std::move(s), {}}; }
    static AIState failed(const QString& text) { return {Kind::failed, {}, std::nullopt, text}; }
    static AIState idle() { return {}; }
    friend bool operator==(const AIState&, const AIState&) = default;
};

}  // namespace qf
