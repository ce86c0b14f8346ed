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
