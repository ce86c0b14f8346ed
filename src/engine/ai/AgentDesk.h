#pragma once
// One photo's working state for one AI run: the opened photo, the analysis
// of the unedited photo made before the run, the render chain and context,
// and the working recipe guarded by a lock. An agent changes the photo only
// through the desk's tools (perform), and the desk tells its owner about
// every new recipe through onChange. The same desk serves the agent loops,
// the candidate pick, the quality self-check, one photo of the expert batch
// and the headless agent mode.
//
// Threads: every operation may be called from any thread. The lock is held
// only while the recipe is copied in or out (the recipe-writing tools keep it
// through their parse-and-apply); no render, encoding or callback runs under
// it. onChange runs on the thread that made the change, after the lock is
// released; a creator that needs the main thread hops there itself. When a
// queue is given, perform() and onQueue() run their work synchronously on it
// (inline when already on it), so the desk's renders take turns with the
// queue's other work.
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/source/PixelBuffer.h"
#include "imaging/Bitmap.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"

namespace qf {

class DispatchQueue;
class ImageSource;
class Pipeline;

// What a tool call answers: the text sent back, pictures (JPEG) sent with it,
// and, when the call ends the run, the closing summary.
struct AgentToolResult {
    QString text;
    std::vector<std::vector<std::uint8_t>> images;
    std::optional<QString> finished;
};

class AgentDesk {
public:
    using OnChange = std::function<void(const Adjustments&)>;

    // Stores the arguments and computes nothing. `queue` (may be null) must
    // outlive the desk's use.
    AgentDesk(std::shared_ptr<ImageSource> src, PhotoAnalysis analysis, Adjustments start,
              std::shared_ptr<Pipeline> pipeline, imaging::Context context, DispatchQueue* queue = nullptr,
              std::optional<QUuid> region = std::nullopt);
    AgentDesk(const AgentDesk&) = delete;
    AgentDesk& operator=(const AgentDesk&) = delete;

    const std::shared_ptr<ImageSource> src;
    const PhotoAnalysis analysis;
    const std::shared_ptr<Pipeline> pipeline;
    const imaging::Context context;

    // Set by the creator after construction and before the run starts.
    OnChange onChange;

    DispatchQueue* queue() const { return queue_; }
    const std::optional<QUuid>& region() const { return region_; }

    // A copy of the working recipe, taken under the lock.
    Adjustments currentRecipe() const;
    // Makes `recipe` the working recipe and notifies.
    void replace(const Adjustments& recipe);

    // Runs `work` synchronously on the desk's queue (inline without a queue
    // or when already on it). For the desk's other users (picker, self-check).
    void onQueue(const std::function<void()>& work) const;

    // --- What the agents read and see ---

    // The photo report handed to the agent (lines joined by "\n").
    QString report();
    // One paragraph about the painted region; nothing without a region layer
    // or when nothing could be rendered.
    std::optional<QString> regionReport();
    // One line measuring the current edit, with its warnings.
    QString measureNow();
    // Lowers exposure (at most 12 steps of 0.1 EV) until highlight clipping
    // is back near the unedited photo's; the sentence for the user, or
    // nothing when nothing changed.
    std::optional<QString> rescueHighlights();
    // The recipe rendered on the preview base with its own geometry, scaled
    // to at most `side` on the long edge, 8-bit RGBA sRGB; nothing on failure.
    std::optional<imaging::Bitmap> render(const Adjustments& recipe, double side);
    // JPEG (quality 0.85) of the current edit, or with `original` of the
    // unedited photo framed like it, the region outlined; nothing on failure.
    std::optional<std::vector<std::uint8_t>> picture(bool original, double side);
    // The region layer of the working recipe, if any.
    std::optional<MaskLayer> regionLayer() const;
    // The region layer of a recipe: the layer whose id is the desk's region.
    std::optional<MaskLayer> regionLayer(const Adjustments& recipe) const;

    // The short text of a recipe the model reads after every change.
    static QString describe(const Adjustments& recipe);

    // --- Tools ---

    // Runs one named tool with the model's input object (on the queue when
    // there is one). Never throws on bad input: wrong values are named back.
    AgentToolResult perform(const QString& name, const json::Json& input);
    // A picture made beside a measurement: unset when none was attempted,
    // an empty picture when it could not be made.
    using MadePicture = std::optional<std::optional<std::vector<std::uint8_t>>>;
    // set_adjustments (hands over to setRegion while the desk has a region).
    // With `picture`, the 1024-px picture of the new edit is made beside its
    // measurement and stored there (it stays unset on the region path).
    QString set(const json::Json& input, MadePicture* picture = nullptr);
    QString setRegion(const json::Json& input);
    // apply_style: restart from the automatic edit plus a look; `picture` as for set.
    QString style(const QString& name, double strength, MadePicture* picture = nullptr);

    // The RAW temperature to set for a requested value (a magnitude below
    // 2000 is relative to `now`): within now ± 1500, shot ± 2500 and
    // 2500..10000 K, in steps of 50. Non-finite input gives `now`.
    static double kelvin(double value, double now, double shot);

    // The whole uncropped, unrotated photo with the recipe's other settings.
    static Adjustments measurementRecipe(Adjustments recipe);
    // A neutral recipe framed like `recipe`.
    static Adjustments uneditedRecipe(const Adjustments& recipe);

private:
    struct Measured {
        ImageStats stats;
        PixelBuffer buffer;
    };
    std::optional<Measured> measured(const std::optional<Adjustments>& recipe);
    double clippingLimit() const;
    // The bitmap with a red outline around the painted region of `recipe`;
    // nothing without a region layer or when its mask cannot be built.
    std::optional<imaging::Bitmap> outlineRegion(const imaging::Bitmap& bitmap, const Adjustments& recipe);
    AgentToolResult performHere(const QString& name, const json::Json& input);
    void store(const Adjustments& recipe);
    void notify(const Adjustments& recipe) const;

    // The chain's output for a recipe, rendered into memory once: a tool call
    // measures and pictures the same recipe, and the two renders share it.
    // The two most recent recipes (the measurement recipe and the framed one).
    imaging::Image rendered(const Adjustments& recipe);
    // measureNow, with the current edit's picture (side `pictureSide`) made on
    // another thread meanwhile when `picture` is given: both read the one
    // render of the chain.
    QString measureBeside(MadePicture* picture);
    static constexpr double pictureSide = 1024;
    std::mutex renderedLock_;
    std::vector<std::pair<Adjustments, imaging::Image>> renderedCache_;

    mutable std::mutex lock_;
    Adjustments current_;
    DispatchQueue* const queue_;
    const std::optional<QUuid> region_;
};

}  // namespace qf
