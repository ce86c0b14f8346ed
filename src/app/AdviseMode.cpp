#include "app/AdviseMode.h"
#include "app/HeadlessModes.h"
#include "app/ReducedJpeg.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "core/Localization.h"
#include "engine/ai/AIFailure.h"
#include "engine/ai/AISettings.h"
#include "engine/ai/AdviceRecipe.h"
#include "engine/ai/AdviceRequests.h"
#include "engine/ai/AgentError.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/PhotoReport.h"
#include "engine/analysis/SuggestionChanges.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "platform/http/HttpClient.h"

namespace qf::headless {

namespace {

QString num(double v) {
    QString text = QString::fromStdString(formatShortest(v));
    if (std::isfinite(v) && !text.contains(u'.') && !text.contains(u'e')) text += QStringLiteral(".0");
    return text;
}

QString field(const char* name, const QString& value) { return QLatin1String(name) + QStringLiteral(": ") + value; }

QString statsDump(const ImageStats& s) {
    QStringList faces;
    for (const FaceInfo& f : s.faces)
        faces << QStringLiteral("FaceInfo(luma: %1, hue: %2, saturation: %3)").arg(num(f.luma), num(f.hue), num(f.saturation));
    QStringList colors;
    for (const DominantColor& c : s.colors) colors << QStringLiteral("%1 %2").arg(c.name, num(c.share));
    const QStringList fields = {
        field("p1", num(s.p1)), field("p5", num(s.p5)), field("p50", num(s.p50)), field("p95", num(s.p95)),
        field("p99", num(s.p99)), field("p05", num(s.p05)), field("p10", num(s.p10)), field("p90", num(s.p90)),
        field("p98", num(s.p98)), field("p995", num(s.p995)), field("faces", u'[' + faces.join(", ") + u']'),
        field("colors", u'[' + colors.join(", ") + u']'), field("sharpness", num(s.sharpness)),
        field("lean", s.lean ? num(*s.lean) : QStringLiteral("nil")), field("leanConfidence", num(s.leanConfidence)),
        field("peopleCoverage", num(s.peopleCoverage)), field("mean", num(s.mean)),
        field("clippedHighlights", num(s.clippedHighlights)), field("clippedShadows", num(s.clippedShadows)),
        field("meanSaturation", num(s.meanSaturation)), field("skin", num(s.skin)), field("sky", num(s.sky)),
        field("foliage", num(s.foliage)), field("castR", num(s.castR)), field("castB", num(s.castB))};
    return QStringLiteral("ImageStats(") + fields.join(QStringLiteral(", ")) + u')';
}

QString toneDump(const AutoTone& a) {
    const QStringList fields = {field("exposure", num(a.exposure)),     field("contrast", num(a.contrast)),
                                field("highlights", num(a.highlights)), field("shadows", num(a.shadows)),
                                field("whites", num(a.whites)),         field("blacks", num(a.blacks)),
                                field("vibrance", num(a.vibrance)),     field("saturation", num(a.saturation)),
                                field("clarity", num(a.clarity)),       field("dehaze", num(a.dehaze)),
                                field("peopleExposure", num(a.peopleExposure))};
    return QStringLiteral("AutoTone(") + fields.join(QStringLiteral(", ")) + u')';
}

}  // namespace

int runAdvise(const QStringList& arguments) {
    if (arguments.isEmpty()) return 2;
    // Before the measuring and the request: an output that is the photo itself would replace it.
    if (arguments.size() >= 2)
        if (const std::optional<OutputRefusal> refusal =
                outputRefusal(pathArgument(arguments, 1), {pathArgument(arguments, 0)})) {
            printLine(QStringLiteral("failed: ") + refusal->text);
            return 1;
        }
    const imaging::Context context;
    std::shared_ptr<ImageSource> src;
    try {
        src = std::make_shared<ImageSource>(pathArgument(arguments, 0), context, 2400);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("failed: ") + terminalText(QString::fromUtf8(e.what())));
        return 1;
    }
    auto pipeline = std::make_shared<Pipeline>();
    QElapsedTimer clock;
    clock.start();
    PhotoAnalyzer analyzer(context, pipeline);
    const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, true);
    if (!analysis || !analysis->jpeg) {
        printLine(QStringLiteral("failed: ") + photoFailure(pathArgument(arguments, 0)));
        return 1;
    }
    printLine(
        QStringLiteral("measured in %1s: ").arg(QString::fromStdString(formatFixed(clock.elapsed() / 1000.0, 2))) +
        statsDump(analysis->stats));
    printLine(QStringLiteral("auto: ") + toneDump(analysis->autoTone) + QStringLiteral("  neutral: ") +
              num(analysis->neutralTemperature) + QStringLiteral(" / ") + num(analysis->neutralTint));

    // The request blocks this thread, which nothing else needs meanwhile.
    clock.restart();
    const bool isRAW = src->isRAW();
    const double warmth = analysis->neutralWarmth(isRAW, src->asShotTemperature());
    const PhotoReport report = Diagnosis::make(*analysis, Diagnosis::Photo::of(*src));
    AIAdvice advice;
    try {
        const QString prompt = AIAdvisor::prompt(analysis->stats, analysis->autoTone, warmth, isRAW, report,
                                                 PhotoStyle::natural);
        advice = AIAdvisor::advise(*analysis->jpeg, prompt, AISettings::url(), AISettings::model(),
                                   AIAdvisor::kLocalNetworkTimeout, AIAdvisor::schema());
    } catch (const AIError& e) {
        // One line, whatever the address in the settings holds.
        printLine(QStringLiteral("failed: ") + terminalText(e.description()));
        return 1;
    } catch (...) {
        printLine(QStringLiteral("failed: ") + terminalText(aiFailureText(std::current_exception())));
        return 1;
    }
    const Adjustments recipe = adjustments(advice, Adjustments::neutral(), *analysis, AutoAdjust::Photo::of(*src));
    printLine(QStringLiteral("AI in %1s").arg(QString::fromStdString(formatFixed(clock.elapsed() / 1000.0, 1))));
    // The model's words never drive the terminal: each field on its own line, filtered.
    printLine(QStringLiteral("scene: ") + terminalText(advice.scene) + QStringLiteral("\nlight: ") +
              terminalText(advice.lighting) + QStringLiteral("\ncast: ") + terminalText(advice.colorCast) +
              QStringLiteral(" keep=") + (advice.keepMood ? QStringLiteral("true") : QStringLiteral("false")));
    QStringList issues;
    for (const QString& issue : advice.issues) issues << u'"' + terminalText(issue) + u'"';
    printLine(QStringLiteral("issues: [") + issues.join(QStringLiteral(", ")) + QStringLiteral("]\nwhy: ") +
              terminalText(advice.explanation) + QStringLiteral("\nstyle: ") + terminalText(advice.style));
    for (const SuggestionChange& c : changes(Adjustments::neutral(), recipe, isRAW))
        printLine(QStringLiteral("  ") + c.label + QStringLiteral(": ") + c.from + QStringLiteral(" -> ") + c.to);

    if (arguments.size() < 2) return 0;
    try {
        writeReducedJpeg(src, recipe, *pipeline, context, pathArgument(arguments, 1), 1200);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("failed: ") + writeFailure(e));
        return 1;
    }
    return 0;
}

}  // namespace qf::headless
