#pragma once
// The --advise command-line mode: measures one photo, asks the local-network
// AI server (ai.url, ai.model) for advice, prints the measures, the advice and
// every setting the advised recipe changes, and optionally writes the result
// as a JPEG of at most 1200 px. Numbers are printed with a point.
#include <QStringList>

namespace qf::headless {

// Arguments: the photo and optionally the output file (always JPEG). Returns
// 0; 1 when the photo cannot be opened or measured, the request fails
// ("failed: …" printed) or the write fails; 2 without a photo.
int runAdvise(const QStringList& arguments);

}  // namespace qf::headless
