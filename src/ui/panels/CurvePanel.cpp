/*
 * Shows one channel's tone curve at a time and keeps the curve, its binding and its histogram on
 * the same channel. channel_ is the state they share: choose() sets it and rebinds the editor, and
 * refresh() reads it to pick the histogram. The binding leads to the recipe, and the model's
 * change signals lead back to refresh().
 */
#include "ui/panels/CurvePanel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "engine/source/Histogram.h"
#include "ui/common/Theme.h"
#include "ui/controls/CurveEditor.h"
#include "ui/controls/SegmentedPicker.h"
#include "ui/panels/RecipeBinding.h"

namespace qf::ui {

namespace {
constexpr CurveChannel kChannels[] = {CurveChannel::master, CurveChannel::red, CurveChannel::green, CurveChannel::blue};

// The accessor returns a reference to the channel's own point list, not a copy, so a binding made
// for red reaches a.curves[red] and leaves the other three lists alone.
Binding<QList<CurvePoint>> channelBinding(EditorModel& e, CurveChannel channel) {
    return recipeBinding<QList<CurvePoint>>(e, [channel](auto& a) -> auto& { return a.curves[channel]; });
}
}  // namespace

std::optional<std::vector<float>> CurvePanel::histogramFor(const std::optional<Histogram>& h, CurveChannel channel) {
    if (!h) return std::nullopt;
    switch (channel) {
        case CurveChannel::master: return h->luma;
        case CurveChannel::red: return h->red;
        case CurveChannel::green: return h->green;
        case CurveChannel::blue: return h->blue;
    }
    return std::nullopt;
}

CurvePanel::CurvePanel(const PanelContext& context, QWidget* parent) : EditorPanel(context, parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    QStringList titles;
    for (CurveChannel c : kChannels) titles << label(c);
    // The picker reports an index, so the titles and the channels must keep the one order of
    // kChannels: index 1 is red in both.
    picker_ = new SegmentedPicker(titles, [this](int i) { choose(kChannels[i]); }, this);
    picker_->setToolTip(
        qfTr("Chọn kênh để chỉnh: RGB chỉnh sáng tối chung, Đỏ/Lục/Lam chỉnh riêng từng màu"));
    picker_->setCurrent(0);
    col->addWidget(picker_);
    col->addSpacing(4);
    curve_ = new CurveEditor(channelBinding(editor(), channel_), channel_, this);
    col->addWidget(curve_);
    auto* hint = new QLabel(qfTr("Bấm để thêm điểm, kéo để uốn, bấm đúp vào điểm để xóa."), this);
    hint->setWordWrap(true);
    hint->setFont(theme::font(10));
    theme::setTextColor(hint, theme::tertiaryText());
    col->addWidget(hint);
    // Loading is not among the signals the base class listens to; without this connection the old
    // histogram would stay up while a photo opens.
    connect(&editor(), &EditorModel::isLoadingChanged, this, [this] { refresh(); });
    refresh();
}

void CurvePanel::choose(CurveChannel channel) {
    // Must come before refresh(), which takes the histogram channel from channel_.
    channel_ = channel;
    curve_->setBinding(channelBinding(editor(), channel));
    curve_->setChannel(channel);
    refresh();
}

void CurvePanel::refresh() {
    // While the next photo opens, the figures at hand are the previous photo's: none are drawn.
    curve_->setHistogram(
        histogramFor(editor().isLoading() ? std::optional<Histogram>() : editor().histogram(), channel_));
    curve_->followCurve();
}

}  // namespace qf::ui
