#pragma once
// Why a file cannot be written where it was asked for (writeTargetProblem,
// AtomicFile.h), as the sentence a person reads: a device, a pipe, a socket
// or a folder at that path, a link to nothing, a folder where nothing can
// be made, or a name replaced while its file was being made. Any thread.
#include <QString>

#include <filesystem>

#include "core/AtomicFile.h"

namespace qf {

QString writeTargetMessage(const std::filesystem::path& path, const WriteTargetProblem& problem);

}  // namespace qf
