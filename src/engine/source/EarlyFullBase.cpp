#include "engine/source/EarlyFullBase.h"

#include <exception>
#include <system_error>

#include "engine/source/ImageSource.h"
#include "imaging/PhotoFileTypes.h"

namespace qf {

std::future<EarlyFullBase::Developed> EarlyFullBase::start(const std::filesystem::path& path,
                                                           const Adjustments& recipe) {
    if (!imaging::isRawFile(path)) return {};
    auto develop = [path, recipe]() -> Developed {
        Developed out;
        try {
            imaging::RawDecoder raw(path);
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

EarlyFullBase::EarlyFullBase(std::unique_ptr<RenderSource> opened, std::future<Developed> early)
    : opened_(std::move(opened)), early_(std::move(early)) {}

EarlyFullBase::~EarlyFullBase() {
    if (early_.valid()) early_.wait();
}

bool EarlyFullBase::isRAW() const { return opened_->isRAW(); }
PixelSize EarlyFullBase::fullSize() const { return opened_->fullSize(); }
imaging::ImageProperties EarlyFullBase::properties() const { return opened_->properties(); }
CubeData EarlyFullBase::cameraLUT() const { return opened_->cameraLUT(); }

imaging::Image EarlyFullBase::fullBase(const Adjustments& recipe) {
    if (early_.valid()) {
        Developed early = early_.get();
        // Only where the opened photo is the same RAW file the early decoder read.
        if (early.base && opened_->isRAW() && ImageSource::rawSettingsFor(early.info, recipe, 1.0) == early.settings)
            return early.base;
    }
    return opened_->fullBase(recipe);
}

imaging::Image EarlyFullBase::maskIfNeeded(const Adjustments& recipe, const imaging::Image& base) {
    return opened_->maskIfNeeded(recipe, base);
}

std::optional<FaceMasks> EarlyFullBase::facesIfNeeded(const Adjustments& recipe, const imaging::Image& base) {
    return opened_->facesIfNeeded(recipe, base);
}

imaging::Image EarlyFullBase::subjectIfNeeded(const Adjustments& recipe, const imaging::Image& base) {
    return opened_->subjectIfNeeded(recipe, base);
}

void EarlyFullBase::prepareDetections(const Adjustments& recipe) { opened_->prepareDetections(recipe); }

}  // namespace qf
