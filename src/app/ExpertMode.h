#pragma once
// The --expert command-line mode: the expert pass over photo files without a
// window or project. Photos are grouped into moments, planned, harmonised and
// finished (automatic looks, straightening, no AI); one line per photo with
// its measured lean, lean confidence and sky share and the edit's note, and a
// 700-pixel JPEG of each edited photo in the output folder. Outputs take the
// first free name (base.jpg, base-2.jpg …), so a RAW+JPEG pair gives two
// files and no input or earlier file is ever overwritten. The folder is
// pinned when the run begins: one replaced meanwhile by a link takes nothing
// through it, and a name reserved for a photo that failed leaves no empty
// file, wherever its folder was moved.
#include <QStringList>

namespace qf::headless {

// Arguments: the output folder (must exist), then the photos. Returns 0; 1
// when an output could not be written (said on standard error); 2 without
// an output folder.
int runExpert(const QStringList& arguments);

}  // namespace qf::headless
