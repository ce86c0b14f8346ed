/*
 * Applies the automatic adjustment to one photo and prints what it measured and changed. The photo
 * is opened once, and its single analysis feeds the optional report, the adjustment and the
 * printed measures. The resulting settings are then listed as differences from neutral and
 * rendered through the same pipeline into the JPEG. Errors end the run with a "failed: " line and
 * status 1.
 */
#include "app/AutoMode.h"
#include "app/HeadlessModes.h"
#include "app/ReducedJpeg.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "engine/analysis/AutoAdjust.h"
#include "engine/analysis/PhotoAnalyzer.h"
#include "engine/analysis/SuggestionChanges.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"
#include "recipe/EnumText.h"

namespace qf::headless {

// Builds the text without printing it. The first line has the form "score 82 — verdict
// sharp=0.412 faces=2", followed by one row per finding and a single row of colours.
std::string reportText(const PhotoReport& report, double sharpness, std::size_t faces) {
    QString text = QString::asprintf("score %d — ", report.score) + report.verdict +
                   QString::asprintf("  sharp=%.3f faces=%d\n", sharpness, int(faces));
    for (const Finding& f : report.findings) {
        // Good gives "ok" and warn gives "!"; any other status falls through to "!!".
        const char* mark = f.status == Finding::Status::good ? "ok" : f.status == Finding::Status::warn ? "!" : "!!";
        text += QStringLiteral("  [") + QLatin1String(mark) + QStringLiteral("] ") + f.title + QStringLiteral(": ") +
                f.detail + QStringLiteral(" ") + (f.fix ? QStringLiteral("→ ") + *f.fix : QString()) +
                QStringLiteral("\n");
    }
    QStringList colours;
    // Shares are cut, not rounded: 0.379 becomes 37.9 and prints as 37%. The printed percentages
    // can therefore add up to less than the colours' real total.
    for (const DominantColor& c : report.colors)
        colours << c.name + QStringLiteral(" ") + QString::number(static_cast<long long>(std::trunc(c.share * 100))) +
                       QStringLiteral("%");
    text += QStringLiteral("  colours: ") + colours.join(QStringLiteral(", ")) + QStringLiteral("\n");
    return text.toStdString();
}

int runAuto(const QStringList& arguments) {
    if (arguments.size() < 2) {
        printLine(usageLine("--auto"));
        return 2;
    }
    // Before any work: an output that is the photo itself would replace it.
    if (const std::optional<OutputRefusal> refusal = outputRefusal(pathArgument(arguments, 1), {pathArgument(arguments, 0)})) {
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
    PhotoAnalyzer analyzer(context, pipeline);
    const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, false);
    if (!analysis) {
        printLine(QStringLiteral("failed: ") + photoFailure(pathArgument(arguments, 0)));
        return 1;
    }
    // Tests whether the variable exists, not what it holds, so setting it to 0 still prints the
    // report.
    if (qEnvironmentVariableIsSet("QF_REPORT")) {
        const PhotoReport report = Diagnosis::make(*analysis, Diagnosis::Photo::of(*src));
        printText(QString::fromStdString(reportText(report, analysis->stats.sharpness, analysis->stats.faces.size())));
    }
    // The style goes into the base before the automatic step, so autoResult() works from the
    // chosen look rather than having it laid on top afterwards.
    Adjustments base;
    if (arguments.size() >= 3) base.style = fromRaw<PhotoStyle>(arguments[2].toStdString());
    const Adjustments result = AutoAdjust::autoResult(base, *analysis, AutoAdjust::Photo::of(*src));
    const QString measures = QString::asprintf(
        "asShot %.0fK/%.0f measured-neutral %.0fK/%.0f p50 %.2f p99 %.2f clip %.3f\n", src->asShotTemperature(),
        src->asShotTint(), analysis->neutralTemperature, analysis->neutralTint, analysis->stats.p50,
        analysis->stats.p99, analysis->stats.clippedHighlights);
    printText(measures);
    QStringList rows;
    // Compared with neutral rather than with base, so the rows describe the result against
    // untouched settings. Each row gives the label and the new value, not the old one.
    for (const SuggestionChange& c : changes(Adjustments::neutral(), result, src->isRAW()))
        rows << c.label + QStringLiteral(" ") + c.to;
    // The file name goes through terminalText() because it comes from outside and is printed to a
    // terminal.
    const QString line = terminalText(QString::fromStdString(src->url().filename().string())) + QStringLiteral(" ") +
                         rows.join(QStringLiteral(", ")) + QStringLiteral("\n");
    printText(line);

    // The measures and changes are already printed by now, so a failed write still leaves them on
    // screen, followed by the reason and status 1.
    try {
        writeReducedJpeg(src, result, *pipeline, context, pathArgument(arguments, 1), 700);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("failed: ") + writeFailure(e));
        return 1;
    }
    return 0;
}

}  // namespace qf::headless
