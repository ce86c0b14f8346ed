#pragma once
// The errors of the on-device model server and the sentences the user sees.
#include <QString>

namespace qf {

struct EngineError {
    enum class Kind {
        crashed,          // the server ended before it was ready; text: its last log lines
        notAppleSilicon,  // kept for the settings' texts; never raised on Linux
        noBinary,         // no llama-server executable was found
        noModel,          // no installed model to serve
        timeout,          // not ready within the deadline
    };
    Kind kind = Kind::crashed;
    QString logTail;

    static EngineError of(Kind kind) { return {kind, {}}; }
    QString description() const;
    friend bool operator==(const EngineError&, const EngineError&) = default;
};

}  // namespace qf
