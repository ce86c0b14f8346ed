#pragma once
// A full-size render of a RAW file whose full-size base starts developing at
// once, on a RAW decoder of its own, while the photo is still being opened:
// the opening (unpacking, the neutral preview, the camera look) and then the
// faces found on that preview run beside the full develop instead of before
// it. The base is the one the opened photo's own fullBase develops for the
// recipe: the same decoder settings on the same sensor data. Everything else
// is asked of the opened photo.
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "engine/render/RenderSource.h"
#include "imaging/raw/RawDecoder.h"

namespace qf {

class EarlyFullBase final : public RenderSource {
public:
    // What the early develop made: the decoder settings it used and the base
    // (null when the file is no RAW file the decoder reads, or it failed).
    struct Developed {
        imaging::RawInfo info;
        imaging::RawSettings settings;
        imaging::Image base;
    };

    // Starts developing `recipe`'s full-size base when `path` names a RAW
    // file; otherwise the returned future is not valid.
    static std::future<Developed> start(const std::filesystem::path& path, const Adjustments& recipe);

    // `opened` answers everything; its first full base whose RAW settings are
    // the early develop's is the early base.
    EarlyFullBase(std::unique_ptr<RenderSource> opened, std::future<Developed> early);
    ~EarlyFullBase() override;

    bool isRAW() const override;
    PixelSize fullSize() const override;
    imaging::ImageProperties properties() const override;
    CubeData cameraLUT() const override;
    imaging::Image fullBase(const Adjustments& recipe) override;
    imaging::Image maskIfNeeded(const Adjustments& recipe, const imaging::Image& base) override;
    std::optional<FaceMasks> facesIfNeeded(const Adjustments& recipe, const imaging::Image& base) override;
    imaging::Image subjectIfNeeded(const Adjustments& recipe, const imaging::Image& base) override;
    void prepareDetections(const Adjustments& recipe) override;

private:
    std::unique_ptr<RenderSource> opened_;
    std::future<Developed> early_;
};

}  // namespace qf
