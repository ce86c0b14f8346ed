#include "app/HeadlessRender.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <system_error>

#include "app/HeadlessModes.h"
#include "core/AtomicFile.h"
#include "core/Json.h"
#include "core/Localization.h"
#include "engine/export/Exporter.h"
#include "engine/source/EarlyFullBase.h"
#include "engine/source/ImageSource.h"
#include "imaging/Context.h"
#include "recipe/Adjustments.h"
#include "recipe/RecipeLimits.h"

namespace qf::HeadlessRender {
namespace fs = std::filesystem;

namespace {

// A line on standard error: `detail` (a path, an error's words) on one line, with no control.
void printError(const char* lead, const std::string& detail = {}) {
    headless::printLine(QString::fromUtf8(lead) + headless::terminalText(QString::fromStdString(detail)), stderr);
}

// The recipe in the file, or the reason it cannot be used.
std::optional<Adjustments> readRecipe(const fs::path& path, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        why = "cannot open " + path.string();
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        why = path.string() + " is not a regular file";
        return std::nullopt;
    }
    // A recipe is a few kilobytes; parsing tens of megabytes of numbers
    // would cost a minute and gigabytes for nothing.
    if (fs::file_size(path, ec) > RecipeLimits::maxRecipeFileBytes) {
        why = path.string() + " is too large for a recipe";
        return std::nullopt;
    }
    std::string text;
    try {
        text = readFile(path);
    } catch (const FileError& e) {
        why = e.what();
        return std::nullopt;
    }
    auto j = json::parse(text);
    if (!j) {
        why = "the file is not valid JSON";
        return std::nullopt;
    }
    auto recipe = Adjustments::fromJson(*j);
    if (!recipe) {
        why = "the JSON is not an object";
        return std::nullopt;
    }
    // Every line, before the photo is opened: none depends on its size.
    if (std::optional<QString> excess = RecipeLimits::excess(*recipe)) {
        why = excess->toStdString();
        return std::nullopt;
    }
    return recipe;
}

// The photo opened as the editor opens it (with a 2400-pixel preview, so a
// RAW file learns its camera look), a RAW file's full-size base developing
// beside the opening.
std::unique_ptr<RenderSource> openPhoto(const fs::path& path, const imaging::Context& context,
                                        const Adjustments& recipe) {
    std::future<EarlyFullBase::Developed> early = EarlyFullBase::start(path, recipe);
    auto opened = std::make_shared<ImageSource>(path, context, 2400);
    return std::make_unique<EarlyFullBase>(std::move(opened), std::move(early));
}

ExportFormat formatFor(const QString& output) {
    const QString ext = QFileInfo(output).suffix().toLower();
    if (ext == u"tif" || ext == u"tiff") return ExportFormat::tiff16;
    if (ext == u"png") return ExportFormat::png;
    return ExportFormat::jpeg;
}

}  // namespace

int run(const QStringList& arguments) {
    if (arguments.size() < 2) {
        headless::printLine(headless::usageLine("--render"), stderr);
        return 2;
    }
    const fs::path input = headless::pathArgument(arguments, 0);
    const fs::path output = headless::pathArgument(arguments, 1);

    Adjustments recipe;
    if (arguments.size() >= 3) {
        std::string why;
        auto read = readRecipe(headless::pathArgument(arguments, 2), why);
        if (!read) {
            printError("bad adjustments: ", why);
            return 2;
        }
        recipe = *read;
    }

    // Refused before the photo is even opened: the photo itself (through any
    // path or link), a device, a pipe or a folder (which the rename would
    // replace, /dev/null itself when run as root), no name, or a folder where
    // nothing can be created (found now, not after the render).
    if (const std::optional<headless::OutputRefusal> refusal = headless::outputRefusal(output, {input})) {
        headless::printLine(QString::fromUtf8(refusal->wrongKind ? "bad output: " : "failed: ") + refusal->text,
                            stderr);
        return refusal->wrongKind ? 2 : 1;
    }

    const imaging::Context context;
    std::unique_ptr<RenderSource> source;
    try {
        source = openPhoto(input, context, recipe);
    } catch (const std::exception& e) {
        printError("failed: ", e.what());
        return 1;
    }
    const PixelSize size = source->fullSize();

    QElapsedTimer timer;
    timer.start();
    ExportOptions options;
    options.format = formatFor(arguments[1]);
    options.quality = 92;
    options.limitSize = false;
    options.longEdge = 2048;
    Pipeline pipeline;
    try {
        Exporter::exportPhoto(*source, recipe, pipeline, context, options, output, nullptr, QString(), nullptr);
    } catch (const std::exception& e) {
        headless::printLine(QStringLiteral("failed: ") + headless::writeFailure(e), stderr);
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;

    const std::string line = " " + formatFixed(size.width, 0) + "x" + formatFixed(size.height, 0) +
                             " raw=" + (source->isRAW() ? "yes" : "no") + " in " + formatFixed(seconds, 2) + "s";
    headless::printLine(QStringLiteral("ok ") + headless::terminalText(QFileInfo(arguments[1]).fileName()) +
                        QString::fromStdString(line));
    headless::endAfterWriting(0);
}

}  // namespace qf::HeadlessRender
