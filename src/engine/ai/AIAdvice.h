#pragma once
// What a language model answers about one photo: its reading of the scene and
// the corrections it proposes. Advice is only ever read from replies, never
// written; reading is lenient (a missing or mistyped value takes its default)
// and clamps every number to the range the prompt asks for.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/Json.h"
#include "engine/analysis/AutoAdjust.h"

namespace qf {

struct AIAdvice {
    // One colour-mixer row: a band of AIAdvisor::bands() and slider values.
    using MixItem = AutoAdjust::MixItem;

    struct Toning {
        double shadowsHue = 0;
        double shadowsSaturation = 0;
        double highlightsHue = 0;
        double highlightsSaturation = 0;
        friend bool operator==(const Toning&, const Toning&) = default;
    };

    QString scene;
    QString subject;
    QString lighting;
    QString colorCast;
    bool keepMood = false;
    QStringList issues;
    double warmth = 0;
    double tintBias = 0;
    double exposure = 0;
    double contrast = 0;
    double highlights = 0;
    double shadows = 0;
    double whites = 0;
    double blacks = 0;
    double clarity = 0;
    double dehaze = 0;
    double vibrance = 0;
    double saturation = 0;
    std::vector<MixItem> mixer;
    Toning toning;
    QString explanation;
    QString style;

    friend bool operator==(const AIAdvice&, const AIAdvice&) = default;

    // The advice in a reply's JSON value; nothing when the value is not an
    // object. Unknown keys are ignored.
    static std::optional<AIAdvice> fromJson(const json::Json& j);
};

namespace AIAdvisor {

// The eight mixer bands, in order (the same list the recipe composer reads).
const QStringList& bands();

// The JSON Schema every advice request sends; built once.
const json::Json& schema();
// For the Anthropic Messages API: no maxItems, and every object closed
// (additionalProperties false).
const json::Json& strictSchema();
// For the on-device model server: free texts limited to 300 characters.
const json::Json& shortTextSchema();

}  // namespace AIAdvisor

}  // namespace qf
