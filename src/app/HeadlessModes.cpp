#include "app/HeadlessModes.h"

#include <cstdio>

#include "app/AdviseMode.h"
#include "app/AutoMode.h"
#include "app/CameraLookMode.h"
#include "app/CullModes.h"
#include "app/HeadlessRender.h"
#include "app/HorizonMode.h"
#include "app/ShareMode.h"

namespace qf::headless {

int unavailable(const QString& flag) {
    std::fprintf(stderr, "Chế độ %s chưa có trong bản Quillframe này.\n", flag.toUtf8().constData());
    return 1;
}

Mode modeFor(const QString& flag) {
    if (flag == QLatin1String("--render")) return &HeadlessRender::run;
    if (flag == QLatin1String("--camera-look")) return &runCameraLook;
    if (flag == QLatin1String("--share")) return &runShare;
    if (flag == QLatin1String("--horizon")) return &runHorizon;
    if (flag == QLatin1String("--advise")) return &runAdvise;
    if (flag == QLatin1String("--auto")) return &runAuto;
    if (flag == QLatin1String("--cull")) return &runCull;
    if (flag == QLatin1String("--faces")) return &runFaces;
    return nullptr;
}

}  // namespace qf::headless
