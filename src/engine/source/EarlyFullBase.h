#pragma once
// A full-size render of a RAW file whose full-size base starts developing at
// once, on a RAW decoder of its own, while the photo is still being opened:
// the opening (unpacking, the neutral preview, the camera look) and then the
// faces found on that preview run beside the full develop instead of before
// it. The base is the one the opened photo's own fullBase develops for the
// recipe: the same decoder settings on the same sensor data.
#include <filesystem>
#include <future>
#include <memory>

#include "engine/source/SourceRender.h"
#include "imaging/raw/RawDecoder.h"

namespace qf {

class EarlyFullBase final : public SourceRender {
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

    // The opened photo, whose first full base with the early develop's RAW
    // settings is the early base.
    EarlyFullBase(std::shared_ptr<ImageSource> opened, std::future<Developed> early);
    ~EarlyFullBase() override;

    imaging::Image fullBase(const Adjustments& recipe) override;

private:
    bool openedAsRAW_;
    std::future<Developed> early_;
};

}  // namespace qf
