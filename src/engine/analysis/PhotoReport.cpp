#include "engine/analysis/PhotoReport.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/AppLanguage.h"
#include "core/Localization.h"

namespace qf {

std::optional<Finding::Status> Finding::statusFromRaw(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return Status(raw);
}

namespace Diagnosis {

namespace {

using Status = Finding::Status;

// A number text: printf with a point, then a decimal comma in Vietnamese.
QString numberText(const QString& format, double value) {
    QString text = QString::asprintf(format.toUtf8().constData(), value);
    if (AppLanguage::current().code() == AppLanguage::vi) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString ev(double v) { return numberText(QStringLiteral("%+.1f EV"), v); }

QString percent(double v) {
    if (v < 0.001) return QStringLiteral("0%");
    if (v < 0.1) return numberText(QStringLiteral("%.1f%%"), v * 100);
    return numberText(QStringLiteral("%.0f%%"), v * 100);
}

// A looked-up text that is itself a C format with one number.
QString cformat(const QString& format, double value) { return QString::asprintf(format.toUtf8().constData(), value); }

QString integer(double v) { return QString::number(static_cast<long long>(std::trunc(v))); }

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Finding finding(const char* id, QString title, Status status, QString detail, std::optional<QString> fix = {}) {
    return Finding{QString::fromLatin1(id), std::move(title), status, std::move(detail), std::move(fix)};
}

}  // namespace

Photo Photo::of(const ImageSource& src) {
    return Photo{src.isRAW(), src.asShotTemperature(), src.info(), src.cameraLookFit()};
}

std::optional<long long> isoOf(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    // Longer than any ISO a camera records: not a reading.
    if (digits.isEmpty() || digits.size() > 9) return std::nullopt;
    bool ok = false;
    const long long v = digits.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::vector<DominantColor> mergeColors(const std::vector<DominantColor>& colors) {
    std::vector<DominantColor> out;
    for (const DominantColor& c : colors) {
        auto it = std::find_if(out.begin(), out.end(), [&](const DominantColor& o) { return o.name == c.name; });
        if (it == out.end()) {
            out.push_back(c);
            continue;
        }
        const double total = it->share + c.share;
        // Two shares of 0 keep the colour already there rather than 0 / 0.
        if (total > 0) {
            it->r = (it->r * it->share + c.r * c.share) / total;
            it->g = (it->g * it->share + c.g * c.share) / total;
            it->b = (it->b * it->share + c.b * c.share) / total;
        }
        it->share = total;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DominantColor& a, const DominantColor& b) { return a.share > b.share; });
    return out;
}

PhotoReport make(const PhotoAnalysis& analysis, const Photo& photo) {
    const ImageStats& s = analysis.stats;
    const AutoTone& t = analysis.autoTone;
    const std::size_t F = s.faces.size();
    std::vector<Finding> list;

    if (F > 0) {
        std::vector<double> lumas;
        for (const FaceInfo& f : s.faces) lumas.push_back(f.luma);
        const double L = medianOf(lumas);
        Status st;
        QString sentence;
        if (L < 0.28)
            st = Status::bad, sentence = qfTr("Khuôn mặt tối, khó nhìn rõ người.");
        else if (L < 0.42)
            st = Status::warn, sentence = qfTr("Khuôn mặt hơi tối.");
        else if (L <= 0.75)
            st = Status::good, sentence = qfTr("Khuôn mặt đủ sáng, rõ nét.");
        else
            st = Status::warn, sentence = qfTr("Khuôn mặt quá sáng, dễ mất chi tiết da.");
        std::optional<QString> fix;
        if (st != Status::good) {
            if (t.peopleExposure <= 0)
                fix = fill(qfTr("Chỉnh sáng theo khuôn mặt: phơi sáng %@"), {ev(t.exposure)});
            else
                fix = fill(qfTr("Làm sáng riêng người %@, cả ảnh %@ (nền trắng không bị cháy)"),
                           {ev(t.peopleExposure), ev(t.exposure)});
        }
        list.push_back(finding("faces", fill(qfTr("Khuôn mặt (%lld)"), {QString::number(F)}), st,
                               sentence + cformat(qfTr(" Độ sáng da %.0f%% (đẹp nhất khoảng 45–65%%)."), L * 100), fix));
    }
    {
        const double e = t.exposure;
        const Status st = std::abs(e) < 0.25 ? Status::good : std::abs(e) < 0.6 ? Status::warn : Status::bad;
        QString sentence;
        if (e > 0.2)
            sentence = F > 0 ? qfTr("Nên sáng thêm để khuôn mặt rõ hơn.") : qfTr("Ảnh còn tối so với mức đẹp.");
        else if (e >= -0.2)
            sentence = qfTr("Độ sáng chung ổn.");
        else
            sentence = qfTr("Ảnh hơi dư sáng.");
        std::optional<QString> fix;
        if (st != Status::good) fix = fill(qfTr("Phơi sáng %@"), {ev(e)});
        list.push_back(finding("exposure", qfTr("Độ sáng chung"), st,
                               sentence + cformat(qfTr(" Độ sáng giữa ảnh %.0f%%."), s.p50 * 100), fix));
    }
    {
        const double h = s.clippedHighlights;
        const Status st = h <= 0.005 ? Status::good : h <= 0.03 ? Status::warn : Status::bad;
        const QString detail =
            h <= 0.005 ? qfTr("Hầu như không có chỗ cháy sáng.")
                       : fill(qfTr("%@ ảnh trắng xóa, mất chi tiết (thường là trời, áo trắng, đèn)."), {percent(h)});
        std::optional<QString> fix;
        if (h > 0.005 && t.highlights < -20)
            fix = fill(qfTr("Vùng sáng %lld để lấy lại chi tiết"), {integer(t.highlights)});
        list.push_back(finding("highlights", qfTr("Vùng cháy sáng"), st, detail, fix));
    }
    {
        const double sh = s.clippedShadows;
        const Status st = sh > 0.05 ? Status::bad : (sh > 0.01 || s.p10 < 0.12) ? Status::warn : Status::good;
        QString detail;
        std::optional<QString> fix;
        if (sh > 0.01 || s.p10 < 0.12) {
            detail = sh > 0.01 ? fill(qfTr("%@ ảnh đen đặc, mất chi tiết."), {percent(sh)})
                               : qfTr("Vùng tối hơi bí, chi tiết trong bóng râm khó thấy.");
            if (t.shadows > 15) fix = fill(qfTr("Vùng tối +%lld để mở bóng râm"), {integer(t.shadows)});
        } else {
            detail = qfTr("Vùng tối giữ được chi tiết.");
        }
        list.push_back(finding("shadows", qfTr("Vùng tối"), st, detail, fix));
    }
    {
        const double r = s.p90 - s.p10;
        if (r < 0.4)
            list.push_back(finding("contrast", qfTr("Độ tương phản"), Status::warn,
                                   qfTr("Ảnh hơi nhạt, thiếu chiều sâu."),
                                   fill(qfTr("Tương phản +%lld"), {integer(t.contrast)})));
        else if (r > 0.85)
            list.push_back(finding("contrast", qfTr("Độ tương phản"), Status::warn,
                                   qfTr("Tương phản gắt: sáng rất sáng, tối rất tối."),
                                   qfTr("Giảm vùng sáng, mở vùng tối")));
        else
            list.push_back(finding("contrast", qfTr("Độ tương phản"), Status::good, qfTr("Tương phản vừa phải.")));
    }
    {
        double d;
        if (analysis.lookWarmth)
            d = *analysis.lookWarmth;
        else if (photo.isRAW)
            d = 1'000'000 / std::max(photo.asShotTemperature, 1000.0) -
                1'000'000 / std::max(analysis.neutralTemperature, 1000.0);
        else
            d = analysis.neutralTemperature;
        const Status st = std::abs(d) <= 40 ? Status::good : std::abs(d) <= 80 ? Status::warn : Status::bad;
        if (st == Status::good)
            list.push_back(finding("wb", qfTr("Cân bằng trắng"), st, qfTr("Màu trắng gần chuẩn, không ám màu rõ.")));
        else
            list.push_back(finding(
                "wb", qfTr("Cân bằng trắng"), st,
                fill(qfTr("Ảnh %@ so với trắng chuẩn."), {d > 0 ? qfTr("hơi lạnh (ám xanh)") : qfTr("hơi ấm (ám vàng)")}),
                d > 0 ? qfTr("Làm ấm lên một chút") : qfTr("Làm mát bớt một chút")));
    }
    if (F > 0) {
        std::vector<double> hues, sats;
        for (const FaceInfo& f : s.faces) hues.push_back(f.hue), sats.push_back(f.saturation);
        const double H = medianOf(hues), S = medianOf(sats);
        QString sentence;
        Status st = Status::warn;
        if (H < 8 || H > 340)
            sentence = qfTr("Da hơi đỏ/hồng.");
        else if (H > 42)
            sentence = qfTr("Da hơi vàng/xanh, thiếu sắc hồng.");
        else if (S < 0.12)
            sentence = qfTr("Da nhợt, thiếu sức sống.");
        else if (S > 0.55)
            sentence = qfTr("Da quá đậm màu (cam).");
        else
            sentence = qfTr("Màu da tự nhiên."), st = Status::good;
        std::optional<QString> fix;
        if (st == Status::warn) fix = qfTr("Chỉnh dải màu Cam trong Trộn màu");
        list.push_back(finding("skin", qfTr("Màu da"), st, sentence + cformat(qfTr(" Sắc độ %.0f°."), H), fix));
    }
    {
        const double m = s.meanSaturation;
        Status st;
        QString detail;
        if (m > 0.5)
            st = Status::warn, detail = qfTr("Màu đã rất đậm, không nên tăng thêm.");
        else if (s.p50 > 0.55 && m < 0.2)
            st = Status::good,
            detail = qfTr("Cảnh nhiều màu trắng nên màu nhạt là tự nhiên; tăng nhẹ cho các mảng màu nổi hơn.");
        else if (m < 0.12)
            st = Status::bad, detail = qfTr("Màu rất nhạt, ảnh trông xỉn.");
        else if (m < 0.2)
            st = Status::warn, detail = qfTr("Màu hơi nhạt.");
        else
            st = Status::good, detail = qfTr("Màu tươi vừa phải.");
        std::optional<QString> fix;
        if (st != Status::good && t.vibrance >= 10) fix = fill(qfTr("Độ rực +%lld"), {integer(t.vibrance)});
        list.push_back(finding("color", qfTr("Độ tươi màu"), st, detail, fix));
    }
    if (s.lean) {
        const double a = std::abs(*s.lean);
        list.push_back(finding(
            "level", qfTr("Độ nghiêng"), a >= 1.5 ? Status::warn : Status::good,
            a >= 0.5 ? fill(qfTr("Ảnh nghiêng khoảng %@."), {numberText(QStringLiteral("%.1f°"), a)})
                     : qfTr("Ảnh thẳng."),
            a >= 1.5 ? std::optional<QString>(qfTr("Bấm Nắn thẳng tự động")) : std::nullopt));
    }
    if (s.sharpness < 0.22)
        list.push_back(finding("sharp", qfTr("Độ nét"), Status::warn,
                               F > 0 ? qfTr("Khuôn mặt hơi mềm, có thể lấy nét trượt.")
                                     : qfTr("Ảnh hơi mềm, có thể do rung tay hoặc lấy nét trượt."),
                               qfTr("Làm nét +30 (không cứu được ảnh rung nhiều)")));
    else
        list.push_back(finding("sharp", qfTr("Độ nét"), Status::good, F > 0 ? qfTr("Khuôn mặt nét.") : qfTr("Ảnh nét.")));
    if (photo.info.iso)
        if (const auto iso = isoOf(*photo.info.iso); iso && *iso >= 1600)
            list.push_back(finding("noise", qfTr("Nhiễu hạt"), *iso >= 6400 ? Status::bad : Status::warn,
                                   fill(qfTr("Chụp ISO %lld, vùng tối dễ lấm tấm hạt."), {QString::number(*iso)}),
                                   fill(qfTr("Giảm nhiễu +%lld"), {QString::number(*iso >= 6400 ? 40 : 20)})));

    PhotoReport report;
    int score = 100;
    for (const Finding& f : list) score -= f.status == Status::warn ? 6 : f.status == Status::bad ? 14 : 0;
    report.score = std::max(score, 20);
    report.verdict = report.score >= 88   ? qfTr("Ảnh tốt, chỉ cần chọn phong cách.")
                     : report.score >= 70 ? qfTr("Khá, chỉnh vài điểm sẽ đẹp hơn rõ.")
                                          : qfTr("Cần chỉnh nhiều để ảnh đẹp.");
    std::stable_sort(list.begin(), list.end(),
                     [](const Finding& a, const Finding& b) { return int(a.status) > int(b.status); });

    const PhotoInfo& info = photo.info;
    QStringList parts;
    for (const auto* field : {&info.camera, &info.iso, &info.shutter, &info.aperture, &info.focal})
        if (*field) parts << **field;
    if (info.program) parts << qfTr("chế độ ") + *info.program;
    if (info.flashFired) parts << (*info.flashFired ? qfTr("có đèn flash") : qfTr("không flash"));
    if (info.whiteBalanceManual)
        parts << (*info.whiteBalanceManual ? qfTr("cân bằng trắng đặt tay") : qfTr("cân bằng trắng tự động"));
    if (info.metering) parts << qfTr("đo sáng ") + *info.metering;
    if (info.exposureBias && *info.exposureBias != 0)
        parts << numberText(qfTr("bù sáng %+.1f EV"), *info.exposureBias);
    QString note;
    if (photo.isRAW) {
        if (!photo.cameraLookFit)
            note = qfTr(" File RAW không có ảnh JPEG của máy, nên dùng màu trung tính.");
        else {
            const double match = std::max(0.0, 100 - 250 * photo.cameraLookFit->after);
            note = qfTr(" Màu gốc lấy theo màu máy ảnh, học từ ảnh JPEG máy nhúng trong file RAW (khớp ") +
                   QString::number(static_cast<long long>(std::round(match))) + QStringLiteral("%).");
        }
    }
    list.push_back(finding("file", qfTr("Thông tin trong file"), Status::good,
                           parts.join(QStringLiteral(" · ")) + QStringLiteral(".") + note));
    report.findings = std::move(list);
    report.colors = mergeColors(s.colors);
    for (const FaceInfo& f : s.faces) report.faces.push_back(f.rect);
    return report;
}

}  // namespace Diagnosis

}  // namespace qf
