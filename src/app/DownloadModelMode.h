#pragma once
// The --download-model command-line mode: downloads and installs one on-device
// language model of the catalogue into the models folder, printing its
// progress at each new multiple of ten per cent ("<id> <n>%").
#include <QStringList>

#include <string>

namespace qf::headless {

// Argument: the model's id. Prints "installed <id> in <folder>" and returns 0;
// a failed download prints "FAILED: <message>" and returns 1; an id the
// catalogue (or the legacy list) lacks prints "unknown model" and returns 2.
int runDownloadModel(const QStringList& arguments);

// The progress printer's step: given the last whole percentage seen (starting
// at -1) and a new fraction, the line to print (empty for none); updates last.
std::string downloadProgressLine(const std::string& id, double fraction, int& last);

}  // namespace qf::headless
