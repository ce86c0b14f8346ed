#pragma once
// The --camera-look command-line mode: fits the camera look of a RAW file (a
// colour cube that turns the neutral rendering into the camera's own embedded
// picture), prints how well the fit went and writes the renderings as JPEGs.
#include <QStringList>

namespace qf::headless {

// Arguments: the RAW file, the output for the neutral rendering, the output
// for the rendering through the fitted cube and, optionally, an output for
// the camera's embedded picture turned upright. Prints
//     fit in <s>s, colour difference <before> -> <after>
// and returns 0 once the files are written. Prints "no embedded JPEG" or
// "fit failed" and returns 1 when there is no camera picture or no fit;
// "failed: …" and 1 when the file cannot be opened or rendered or an output
// cannot be written; a usage line and 2 when an argument is missing.
int runCameraLook(const QStringList& arguments);

}  // namespace qf::headless
