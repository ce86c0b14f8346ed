#include "engine/source/EarlyFullBase.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/source/ImageSource.h"
#include "imaging/PhotoFileTypes.h"
#include "platform/vision/FaceDetector.h"

namespace qf {

std::future<EarlyFullBase::Developed> EarlyFullBase::start(const std::filesystem::path& path,
                                                           const Adjustments& recipe, double previewLongEdge) {
    if (!imaging::isRawFile(path)) return {};
    auto develop = [path, recipe, previewLongEdge]() -> Developed {
        // The faces the recipe needs are found on the opened photo's preview:
        // the detector gets ready for that size while both decoders unpack.
        std::future<void> faces;
        if (ImageSource::needsFaces(recipe)) {
            try {
                faces = std::async(std::launch::async, [path, previewLongEdge] {
                    try {
                        int w = 0, h = 0;
                        imaging::RawDecoder::fullSizeOf(path, w, h);
                        const double s = std::min(previewLongEdge / std::max({w, h, 1}), 1.0);
                        vision::prepareFaceDetection(int(std::lround(w * s)), int(std::lround(h * s)));
                    } catch (const std::exception&) {
                        // The search prepares itself then.
                    }
                });
            } catch (const std::system_error&) {
            }
        }
        Developed out;
        try {
            imaging::RawDecoder raw(path, imaging::RawDecoder::Expect::fullSize);
            out.info = raw.info();
            out.settings = ImageSource::rawSettingsFor(out.info, recipe, 1.0);
            auto pixels = std::make_shared<const imaging::Bitmap>(raw.render(out.settings));
            if (!pixels->empty()) out.base = imaging::Image::fromBitmap(pixels);
        } catch (const std::exception&) {
            // The opened photo develops it then, and reports what fails.
        }
        return out;
    };
    try {
        return std::async(std::launch::async, develop);
    } catch (const std::system_error&) {
        return {};  // no thread to spare: the opened photo develops it
    }
}

EarlyFullBase::EarlyFullBase(std::shared_ptr<ImageSource> opened, std::future<Developed> early)
    : SourceRender(opened), openedAsRAW_(opened && opened->isRAW()), early_(std::move(early)) {}

EarlyFullBase::~EarlyFullBase() {
    if (early_.valid()) early_.wait();
}

imaging::Image EarlyFullBase::fullBase(const Adjustments& recipe) {
    if (early_.valid()) {
        Developed early = early_.get();
        // Only where the opened photo is the same RAW file the early decoder read.
        if (early.base && openedAsRAW_ && ImageSource::rawSettingsFor(early.info, recipe, 1.0) == early.settings)
            return early.base;
    }
    return SourceRender::fullBase(recipe);
}

}  // namespace qf
