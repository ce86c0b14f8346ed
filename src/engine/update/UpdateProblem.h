#pragma once
// Why an update check or installation stopped. Every failure leaves the
// running program's file as it was; describe() gives the sentence shown to
// the user.
#include <QString>

#include <stdexcept>
#include <string>

namespace qf::update {

enum class Problem {
    feedUnreachable,   // no answer, an error status, a broken connection
    feedInvalid,       // not a feed we can read, or larger than the cap
    addressRefused,    // an address or redirect outside the network rules
    downloadFailed,    // the file could not be fetched or stored
    wrongLength,       // shorter or longer than the feed announced
    tooLarge,          // announced larger than the download cap
    badSignature,      // not signed by the compiled-in key
    cancelled,
    installFailed,     // the new file could not take the old one's place
};

QString describe(Problem problem);

struct Error : std::runtime_error {
    Error(Problem problem, const std::string& detail) : std::runtime_error(detail), problem(problem) {}
    Problem problem;
};

}  // namespace qf::update
