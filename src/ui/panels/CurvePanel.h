#pragma once
// The tone curve: a channel picker (RGB, red, green, blue; view-local, RGB
// whenever the panel is made) over the curve editor bound to that channel's
// points, drawn over the matching histogram channel (luminance for RGB).
#include <optional>
#include <vector>

#include "recipe/ToneCurves.h"
#include "ui/panels/EditorPanel.h"

namespace qf {
struct Histogram;
}

namespace qf::ui {

class CurveEditor;
class SegmentedPicker;

class CurvePanel : public EditorPanel {
    Q_OBJECT
public:
    explicit CurvePanel(const PanelContext& context, QWidget* parent = nullptr);
    void refresh() override;

    static std::optional<std::vector<float>> histogramFor(const std::optional<Histogram>& histogram,
                                                          CurveChannel channel);
    CurveChannel channel() const { return channel_; }
    SegmentedPicker* picker() const { return picker_; }
    CurveEditor* curveEditor() const { return curve_; }

private:
    void choose(CurveChannel channel);

    CurveChannel channel_ = CurveChannel::master;
    SegmentedPicker* picker_;
    CurveEditor* curve_;
};

}  // namespace qf::ui
