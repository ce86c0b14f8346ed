/*
 * Works moment by moment: it opens, analyses and plans each photo, harmonises the moment's plans
 * together, and only then finishes, prints and writes them. The lists of plans and sources run in
 * parallel, so one index names the same photo in both. A photo that cannot be read is reported and
 * left out without changing the status, while a failed write sets the status to 1 and the run goes
 * on.
 */
#include "app/ExpertMode.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/HeadlessModes.h"
#include "app/ReducedJpeg.h"
#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "engine/analysis/Expert.h"
#include "engine/export/OutputNames.h"
#include "engine/render/Pipeline.h"
#include "engine/source/ImageSource.h"

namespace qf::headless {

int runExpert(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        printLine(usageLine("--expert"), stderr);
        return 2;
    }
    const imaging::Context context;
    const auto pipeline = std::make_shared<Pipeline>();
    const std::filesystem::path folder = pathArgument(arguments, 0);
    // What stops every write into the folder, said for each photo instead
    // of a misleading "no free file name".
    std::optional<QString> folderProblem;
    const QString shownFolder = terminalText(pathText(folder));
    // A bad folder does not end the run: notes are still worked out and printed, and the stored
    // reason is thrown for each photo just before its file would be reserved. Making a file in a
    // folder takes both write and search permission, hence the two access flags.
    if (std::error_code ec; !std::filesystem::is_directory(folder, ec))
        folderProblem = fill(qfTr("không có thư mục xuất “%@”"), {shownFolder});
    else if (::access(folder.c_str(), W_OK | X_OK) != 0)
        folderProblem = fill(qfTr("không ghi được vào thư mục xuất “%@” (không có quyền ghi hoặc ổ đĩa chỉ cho đọc)"),
                             {shownFolder});
    // Every output goes into this folder as it is now, never through a link
    // put in its place during the run.
    const WriteFolderPin folderPin(folder);
    std::vector<std::filesystem::path> photos;
    for (qsizetype i = 1; i < arguments.size(); ++i) photos.push_back(pathArgument(arguments, i));
    ExpertOptions options;
    options.harmonize = true;
    options.straighten = true;
    options.skipHandEdited = true;
    int status = 0;
    for (const auto& moment : Expert::moments(photos, Expert::momentGap)) {
        std::vector<ExpertPlan> plans;
        std::vector<std::shared_ptr<ImageSource>> sources;
        for (const auto& url : moment) {
            std::shared_ptr<ImageSource> src;
            // Left out of the moment, but never without a word.
            const auto skip = [&](const QString& why) {
                printLine(terminalText(QString::fromStdString(url.filename().string())) + QStringLiteral(": failed: ") + why,
                          stderr);
            };
            try {
                src = std::make_shared<ImageSource>(url, context, 1200);
            } catch (const std::exception& e) {
                skip(terminalText(QString::fromUtf8(e.what())));
                continue;
            }
            PhotoAnalyzer analyzer(context, pipeline);
            const std::optional<PhotoAnalysis> analysis = analyzer.analysis(*src, false);
            if (!analysis) {
                skip(photoFailure(url));
                continue;
            }
            // Both lists grow only here, after loading and analysis have succeeded, which keeps
            // their indices in step. The plan comes first because the move leaves src null.
            plans.push_back(Expert::plan(*src, *analysis, std::nullopt, std::nullopt));
            sources.push_back(std::move(src));
        }
        Expert::harmonize(plans);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const ExpertPlan& plan = plans[i];
            const Adjustments recipe = Expert::finish(plan, *sources[i], *pipeline, context, options);
            const ImageStats& s = plan.analysis.stats;
            const QString name = terminalText(QString::fromStdString(plan.url.filename().string()));
            // A photo without a measured lean prints 0.0, the same as a level one. The note is
            // appended after arg() has run, so a percent sign in it stays plain text.
            printLine(name + QStringLiteral(" [lean %1 conf %2 sky %3]: ")
                                 .arg(QString::fromStdString(formatFixed(s.lean.value_or(0), 1)),
                                      QString::fromStdString(formatFixed(s.leanConfidence, 1)),
                                      QString::fromStdString(formatFixed(s.sky, 2))) +
                          recipe.expertNote.value_or(QString()),
                      stdout);
            // Declared outside the try so that the handler can release a name reserved before the
            // failure.
            std::optional<std::filesystem::path> out;
            try {
                if (folderProblem) throw std::runtime_error(folderProblem->toStdString());
                // A fresh name every time: never an input, never an earlier output.
                out = reserveOutputFile(folder, pathText(plan.url.stem()), QStringLiteral("jpg"));
                // errno must be read before another call can change it: EEXIST means that no free
                // name was found, anything else is the system's own cause.
                if (!out && errno != EEXIST) throw FileError("cannot create a file in the folder", folder, errno);
                if (!out) throw std::runtime_error(qfTr("không còn tên tệp trống trong thư mục xuất").toStdString());
                writeReducedJpeg(sources[i], recipe, *pipeline, context, *out, 700);
                // Reached only once the JPEG is written; an exception before this leads to the
                // release below.
                keepOutputFile(*out);
            } catch (const std::exception& e) {
                if (out) releaseOutputFile(*out);
                printLine(name + QStringLiteral(": ") + writeFailure(e), stderr);
                status = 1;
            }
        }
    }
    return status;
}

}  // namespace qf::headless
