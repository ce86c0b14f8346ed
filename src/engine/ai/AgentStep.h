#pragma once
// One row of an AI run's log: the model's reasoning, a tool call or request,
// what a tool answered, the end of a run, or a failure or stop. A value; rows
// are never changed once logged. Two rows with equal kind and text but
// different ids are different rows.
#include <QString>
#include <QUuid>

#include <functional>

namespace qf {

struct AgentStep {
    enum class Kind { thought, action, result, done, error };

    QUuid id;
    Kind kind = Kind::thought;
    QString text;  // already localised for display; shown as plain text

    // A row with a fresh id.
    static AgentStep make(Kind kind, QString text) { return {QUuid::createUuid(), kind, std::move(text)}; }

    friend bool operator==(const AgentStep&, const AgentStep&) = default;
};

// Where a run writes its rows: callable from any thread, must not block, and
// must deliver rows to the reader in the order they were logged.
using AgentLog = std::function<void(const AgentStep&)>;

}  // namespace qf
