#pragma once
// The recipes people make by hand with the panels, from a touch of skin
// smoothing to six garments or twenty brush layers: what the recipe budget
// must never refuse, on any photo, and what bench_recipe_cost --hand renders
// at 24 and 48 megapixels against the plain render. The garments are tapped
// where `garmentAt(i)` says (the bench's photo has coloured panels to tap);
// heal spots and brush strokes fall on the middle of the frame, where the
// bench's face is.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Json.h"
#include "recipe/Adjustments.h"
#include "recipe/Portrait.h"
#include "recipe/RecipeLimits.h"

namespace qf::handmade {

struct HandMade {
    std::string name;
    Adjustments recipe;
};

// A stroke of the editor's default brush (radius 0.04 of the long edge), a
// short drag of `points` points.
inline BrushStroke dragAt(double x, double y, int points = 12) {
    BrushStroke s;
    s.radius = 0.04;
    for (int i = 0; i < points; ++i) s.points.push_back({x + 0.01 * i, y + 0.004 * i});
    return s;
}

// `n` brush layers, each a modest edit painted with three strokes.
inline void brushLayers(Adjustments& a, int n) {
    for (int i = 0; i < n; ++i) {
        MaskLayer l = MaskLayer::make(MaskLayer::Kind::brush);
        l.edit.exposure = 0.3;
        l.edit.saturation = 10;
        for (int k = 0; k < 3; ++k) l.strokes.push_back(dragAt(0.3 + 0.02 * (i % 10), 0.2 + 0.2 * k + 0.01 * (i / 10)));
        a.layers.push_back(l);
    }
}

// `n` garments tapped as the panel adds them (its defaults).
inline void garments(Adjustments& a, int n, const std::function<NPoint(int)>& garmentAt) {
    for (int i = 0; i < n; ++i) {
        ClothesRecolor g;
        g.point = garmentAt(i);
        a.portrait.clothes.push_back(g);
    }
}

// `n` clicks of the heal brush on blemishes of the face, its smallest sizes.
inline void healSpots(Adjustments& a, int n) {
    const int across = int(std::ceil(std::sqrt(double(n))));
    for (int i = 0; i < n; ++i) {
        BrushStroke s;
        s.radius = 0.006 + 0.002 * (i % 3);
        s.points.push_back({0.42 + 0.16 * (i % across) / across, 0.25 + 0.4 * (i / across) / across});
        a.heals.push_back(s);
    }
}

// A kind of settings with every one of its settings far up (the settings
// the budget counts as of that kind, walked in the recipe's JSON form):
// numbers to 100, which the render holds to each one's range; switches
// left as they start; an absent part (the backdrop) made as it starts.
inline Adjustments farUp(const RecipeLimits::SettingKind& kind, const Adjustments& start) {
    Adjustments full = start;
    full.backdrop = Backdrop();
    json::Json j = full.toJson();
    if (RecipeLimits::settingKindOf("backdrop") != &kind) j.erase("backdrop");
    std::function<void(json::Json&, const std::string&)> up = [&](json::Json& v, const std::string& path) {
        if (v.is_object()) {
            for (auto& item : v.items()) up(item.value(), path.empty() ? item.key() : path + "/" + item.key());
        } else if (RecipeLimits::settingKindOf(path) == &kind) {
            if (v.is_number()) v = 100;
            else if (v.is_array())
                for (json::Json& e : v)
                    if (e.is_number()) e = 100;
        }
    };
    up(j, std::string());
    return Adjustments::fromJson(j).value_or(start);
}

inline std::vector<HandMade> recipes(const std::function<NPoint(int)>& garmentAt) {
    std::vector<HandMade> out;
    auto add = [&](std::string name, const std::function<void(Adjustments&)>& make) {
        Adjustments a;
        a.exposure = 0.3;
        make(a);
        out.push_back({std::move(name), a});
    };
    add("smoothing 10 + clarity 10", [](Adjustments& a) { a.portrait.smooth = 10, a.clarity = 10; });
    add("smoothing 10 + blemishes 10", [](Adjustments& a) { a.portrait.smooth = 10, a.retouch.blemishes = 10; });
    // "Chân dung tự động" on a face filling a fifth of the frame: full strength.
    add("automatic portrait", [](Adjustments& a) {
        const PortraitPreset p = Portrait::automatic(0.2);
        a.portrait.smooth = p.portrait.smooth, a.portrait.wrinkles = p.portrait.wrinkles;
        a.portrait.freckles = p.portrait.freckles, a.portrait.melasma = p.portrait.melasma;
        a.portrait.shine = p.portrait.shine, a.portrait.enlargeEyes = p.portrait.enlargeEyes;
        a.portrait.whites = p.portrait.whites;
        a.retouch = p.retouch;
        a.skinEven = p.skinEven;
    });
    add("restore amount 10 + scratches 10", [](Adjustments& a) { a.restore.amount = 10, a.restore.scratches = 10; });
    // The most the restore panel's automatic button sets, on the dustiest,
    // most faded print.
    add("automatic restore on a dusty print", [](Adjustments& a) {
        a.restore.amount = 100, a.restore.scratches = 80, a.restore.markSize = 45, a.restore.yellow = 100;
        a.restore.contrast = 35, a.restore.grain = 80, a.restore.sharpen = 25, a.restore.faces = 25;
    });
    add("restore panel at 100", [](Adjustments& a) {
        a.restore.amount = 100, a.restore.scratches = 100, a.restore.markSize = 100, a.restore.yellow = 100;
        a.restore.contrast = 100, a.restore.grain = 100, a.restore.sharpen = 100, a.restore.faces = 100;
    });
    for (int n = 1; n <= RecipeLimits::maxGarments; ++n)
        add(std::to_string(n) + (n == 1 ? " garment" : " garments"), [&](Adjustments& a) { garments(a, n, garmentAt); });
    add("2 garments + 2 brush layers", [&](Adjustments& a) {
        garments(a, 2, garmentAt);
        brushLayers(a, 2);
    });
    add("2 garments + 6 heal spots", [&](Adjustments& a) {
        garments(a, 2, garmentAt);
        healSpots(a, 6);
    });
    add("6 garments + 12 brush layers + 20 heal spots", [&](Adjustments& a) {
        garments(a, 6, garmentAt);
        brushLayers(a, 12);
        healSpots(a, 20);
    });
    for (int n : {4, 8, 12, 20})
        add(std::to_string(n) + " brush layers", [&](Adjustments& a) { brushLayers(a, n); });
    for (int n : {20, 60})
        add(std::to_string(n) + " heal spots + 3 layers", [&](Adjustments& a) {
            brushLayers(a, 3);
            healSpots(a, n);
        });
    // Every slider of one panel at its most, panel by panel (a panel's
    // settings are the kinds the budget charges).
    for (const RecipeLimits::SettingKind& kind : RecipeLimits::settingKinds()) {
        if (std::string(kind.name) == "none") continue;
        Adjustments start;
        start.exposure = 0.3;
        out.push_back({std::string("max ") + kind.name, farUp(kind, start)});
    }
    return out;
}

}  // namespace qf::handmade
