#pragma once
// The camera port over libgphoto2: USB cameras found by auto-detection, plus
// any fixed cameras given (such as the "Directory Browse" driver on a
// "disk:/path" port, which shows a folder as a camera while it exists). The
// driver list is loaded once, on first use, on the calling (camera) thread.
#include <memory>

#include "platform/camera/CameraPort.h"

namespace qf::platform {

std::unique_ptr<CameraPort> makeGphotoPort(QList<CameraId> fixed = {});

}  // namespace qf::platform
