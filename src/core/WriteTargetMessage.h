#pragma once
// Why a file cannot be written where it was asked for (writeTargetProblem,
// AtomicFile.h), as the sentence a person reads: a device, a pipe, a socket
// or a folder at that path, a link to nothing, a folder where nothing can
// be made, or a name replaced while its file was being made; and, for any
// write the writer refused or that failed, the one sentence that names the
// file and the cause. Any thread.
#include <QString>

#include <filesystem>

#include "core/AtomicFile.h"

namespace qf {

QString writeTargetMessage(const std::filesystem::path& path, const WriteTargetProblem& problem);

// The sentence for a write the writer (AtomicFile.h) refused or that failed:
// what stands at the name for a WriteTargetError, else the system's cause
// (writeFailureSentence with the error's errno), naming the file once.
QString writeErrorSentence(const FileError& error);

}  // namespace qf
