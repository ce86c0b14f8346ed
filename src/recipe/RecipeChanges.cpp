// History step labels: one short line naming, in a fixed order, the groups of
// settings in which two recipes differ.
#include <QStringList>

#include <cmath>

#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "recipe/Adjustments.h"

namespace qf {

namespace {

// Gathers the labels in the order of the calls, so the sequence of calls in Adjustments::changes
// fixes which groups come first in the finished line.
class ChangeList {
public:
    void plain(bool differs, const QString& label) {
        if (differs) parts_ << label;
    }

    // "<label> +1,50": the signed difference, appended only when it is larger
    // than 0.0001 either way.
    void number(double now, double before, int decimals, const QString& label) {
        const double d = now - before;
        // Written as a negated comparison so that a NaN difference is dropped too; `fabs(d) <=
        // 0.0001` would let it through and print it.
        if (!(std::fabs(d) > 0.0001)) return;
        std::string digits;
        if (decimals == 0) {
            double whole = std::round(d);
            // A d of -0.3 rounds to negative zero, which compares equal to 0 and is replaced by
            // plain 0 before formatting.
            if (whole == 0) whole = 0;  // "-0" reads as "0"
            digits = formatFixed(whole, 0);
        } else {
            digits = formatFixed(d, decimals);  // as printf's "%.Nf", whatever the process locale
        }
        QString text = QString::fromStdString(digits);
        if (AppLanguage::current() == AppLanguage::vi) text.replace(u'.', u',');
        // Only the plus is added here, since a negative number brings its own minus. The sign
        // follows d, not the rounded digits: 0.3 at no decimals gives "+0", while -0.3 gives "0".
        parts_ << label + u' ' + (d > 0 ? QStringLiteral("+") : QString()) + text;
    }

    const QStringList& parts() const { return parts_; }

private:
    QStringList parts_;
};

// Expects two lists already known to differ, because the last return names a change without
// checking for one. The count is compared first, then the strokes.
QString layersPart(const QList<MaskLayer>& now, const QList<MaskLayer>& before) {
    if (now.size() < before.size()) return qfTr("Bỏ lớp");
    if (now.size() > before.size()) {
        QStringList names;
        // Entries past the old count are taken as the added ones: going from 2 layers to 4 names
        // those at indexes 2 and 3.
        for (qsizetype i = before.size(); i < now.size(); ++i) names << now[i].name;
        return qfTr("Thêm lớp") + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    }
    // Both lists have the same length here, so before[i] is in range. One layer with different
    // strokes is enough to pick the brush label over the general one.
    for (qsizetype i = 0; i < now.size(); ++i)
        if (!sameList(now[i].strokes, before[i].strokes)) return qfTr("Nét cọ");
    return qfTr("Lớp chỉnh cục bộ");
}

}  // namespace

// Each group is compared on its own and adds at most one label; the list is turned into one line
// only at the end.
QString Adjustments::changes(const Adjustments& old) const {
    const Adjustments& n = *this;
    const Adjustments& o = old;
    ChangeList c;
    c.plain(n.rawTemperature != o.rawTemperature || n.rawTint != o.rawTint, qfTr("Cân bằng trắng RAW"));
    c.number(n.temperature, o.temperature, 0, qfTr("Nhiệt độ màu"));
    c.number(n.tint, o.tint, 0, qfTr("Sắc thái"));
    c.number(n.exposure, o.exposure, 2, qfTr("Phơi sáng"));
    c.number(n.contrast, o.contrast, 0, qfTr("Tương phản"));
    c.number(n.highlights, o.highlights, 0, qfTr("Vùng sáng"));
    c.number(n.shadows, o.shadows, 0, qfTr("Vùng tối"));
    c.number(n.whites, o.whites, 0, qfTr("Điểm trắng"));
    c.number(n.blacks, o.blacks, 0, qfTr("Điểm đen"));
    c.number(n.texture, o.texture, 0, qfTr("Kết cấu"));
    c.number(n.clarity, o.clarity, 0, qfTr("Độ rõ nét"));
    c.number(n.dehaze, o.dehaze, 0, qfTr("Khử sương mờ"));
    c.number(n.vibrance, o.vibrance, 0, qfTr("Độ rực màu"));
    c.number(n.saturation, o.saturation, 0, qfTr("Độ bão hòa"));
    c.plain(!(n.curves == o.curves), qfTr("Đường cong"));
    c.plain(!sameList(n.mixHue, o.mixHue) || !sameList(n.mixSaturation, o.mixSaturation) ||
                !sameList(n.mixLuminance, o.mixLuminance),
            qfTr("Trộn màu (HSL)"));
    c.plain(!(n.gradeShadows == o.gradeShadows) || !(n.gradeMidtones == o.gradeMidtones) ||
                !(n.gradeHighlights == o.gradeHighlights) || !(n.gradeGlobal == o.gradeGlobal) ||
                n.gradeBlending != o.gradeBlending || n.gradeBalance != o.gradeBalance,
            qfTr("Phân màu"));
    c.number(n.sharpening, o.sharpening, 0, qfTr("Làm nét"));
    c.number(n.noiseReduction, o.noiseReduction, 0, qfTr("Giảm nhiễu"));
    c.plain(n.skinEven != o.skinEven || !(n.retouch == o.retouch), qfTr("Khuôn mặt (AI)"));
    c.plain(!(n.people == o.people) || !(n.background == o.background), qfTr("Chỉnh theo vùng (AI)"));
    // The guard keeps layersPart from being called on equal lists, for which it would still return
    // a label.
    if (!sameList(n.layers, o.layers)) c.plain(true, layersPart(n.layers, o.layers));
    c.plain(!sameList(n.heals, o.heals), qfTr("Xóa vết, vật thừa"));
    c.number(n.vignette, o.vignette, 0, qfTr("Viền tối/sáng"));
    c.number(n.grain, o.grain, 0, qfTr("Hạt phim"));
    c.plain(n.crop != o.crop || n.cropAspect != o.cropAspect, qfTr("Cắt khung"));
    c.number(n.rotation, o.rotation, 1, qfTr("Nắn thẳng"));
    c.plain(n.quarterTurns != o.quarterTurns, qfTr("Xoay"));
    c.plain(n.flipHorizontal != o.flipHorizontal, qfTr("Lật ngang"));
    c.number(n.perspectiveVertical, o.perspectiveVertical, 0, qfTr("Phối cảnh dọc"));
    c.number(n.perspectiveHorizontal, o.perspectiveHorizontal, 0, qfTr("Phối cảnh ngang"));
    c.plain(n.profile != o.profile, qfTr("Màu gốc"));
    // A change of strength alone also shows the style's name; with no style set now, the bare
    // label stands.
    if (n.style != o.style || n.styleStrength != o.styleStrength)
        c.plain(true, n.style ? qfTr("Phong cách") + QStringLiteral(": ") + name(*n.style) : qfTr("Phong cách"));
    if (n.preset != o.preset)
        c.plain(true, n.preset ? qfTr("Preset") + QStringLiteral(": ") + n.preset->name : qfTr("Preset"));
    c.plain(n.backdrop != o.backdrop, qfTr("Tách nền, thay nền (AI)"));
    c.plain(!(n.lens == o.lens), qfTr("Hiệu chỉnh ống kính"));
    c.plain(!(n.portrait == o.portrait), qfTr("Chân dung"));
    c.plain(!(n.restore == o.restore), qfTr("Phục hồi ảnh cũ"));

    const QStringList& parts = c.parts();
    // Reached when the recipes are equal, when a numeric setting moved by 0.0001 or less, or when
    // the difference lies in a field not compared above. Tested before the reset label, so a step
    // without listed changes is not called a reset.
    if (parts.isEmpty()) return qfTr("Chỉnh khác");
    // Returning to neutral replaces the whole list, however many groups changed.
    if (n == neutral()) return qfTr("Đặt lại mọi chỉnh sửa");
    const QString separator = QStringLiteral(" · ");
    if (parts.size() <= 3) return parts.join(separator);
    // Five parts give the first three labels and a count of 2.
    return parts.mid(0, 3).join(separator) + separator +
           fill(qfTr("và %lld mục khác"), {QString::number(parts.size() - 3)});
}

}  // namespace qf
