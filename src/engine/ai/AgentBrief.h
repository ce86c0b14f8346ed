#pragma once
// The five tools an editing agent acts through: name, the description the
// language model reads and the JSON Schema of the input. The provider
// clients turn this catalogue into their own request formats; the desk's
// dispatcher (AgentDesk::perform) is written against exactly these names and
// keys. Built once on first use; read-only afterwards (any thread).
#include <QString>

#include <vector>

#include "core/Json.h"

namespace qf::AgentBrief {

struct Tool {
    QString name;
    QString description;
    json::Json schema;
};

const std::vector<Tool>& tools();

}  // namespace qf::AgentBrief
