#include "engine/export/BatchExport.h"

#include <future>

#include "engine/export/Exporter.h"
#include "engine/export/OutputNames.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

ExportSource openQuietly(const PhotoOpener& open, const fs::path& photo) {
    try {
        return open ? open(photo) : ExportSource{};
    } catch (...) {
        return {};  // a photo that cannot be opened fails on its own
    }
}

// Writes one output of the photo; false when it could not be written.
bool writeOutput(const ExportJob& job, const ExportOutput& out, const fs::path& photoPath, qsizetype index,
                 const ExportSource& photo, const Adjustments& recipe, const PhotoMeta& meta,
                 std::vector<fs::path>& written) {
    std::error_code ec;
    fs::create_directories(out.folder, ec);  // a failure shows as the export failing below
    const QString base = out.baseName ? out.baseName(photoPath, index, photo.captured) : photoBaseName(photoPath);
    const auto file = reserveOutputFile(out.folder, base, fileExtension(out.options.format));
    if (!file) return false;
    try {
        Exporter::exportPhoto(*photo.source, recipe, *job.pipeline, *job.context, out.options, *file,
                              out.watermark ? &*out.watermark : nullptr, out.copyright, &meta);
    } catch (...) {
        releaseOutputFile(*file);
        return false;
    }
    written.push_back(*file);
    return true;
}

}  // namespace

std::vector<ExportOutput> recipeOutputs(const QList<ExportRecipe>& recipes, const fs::path& destination,
                                        const QString& project) {
    std::vector<ExportOutput> outputs;
    for (const ExportRecipe& r : recipes) {
        if (!r.enabled) continue;
        ExportOutput out;
        out.options = r.options;
        out.folder = recipeFolder(destination, r.subfolder);
        out.baseName = [r, project](const fs::path& photo, qsizetype index, const std::optional<QDateTime>& date) {
            return r.fileName(photo, index + 1, date, project);
        };
        if (r.useWatermark) out.watermark = r.watermark;
        out.copyright = r.copyright;
        outputs.push_back(std::move(out));
    }
    return outputs;
}

ExportOutput folderOutput(const ExportOptions& options, const fs::path& folder) {
    ExportOutput out;
    out.options = options;
    out.folder = folder;
    out.baseName = [](const fs::path& photo, qsizetype, const std::optional<QDateTime>&) {
        return photoBaseName(photo);
    };
    return out;
}

ExportRun runExport(const ExportJob& job) {
    ExportRun run;
    if (!job.pipeline || !job.context) return run;
    auto stopped = [&job] { return job.cancel && job.cancel->isCancelled(); };
    const auto count = static_cast<qsizetype>(job.photos.size());
    std::future<ExportSource> next;
    for (qsizetype i = 0; i < count; ++i) {
        if (stopped()) {
            run.cancelled = true;
            break;
        }
        const fs::path& path = job.photos[static_cast<size_t>(i)];
        const ExportSource photo = next.valid() ? next.get() : openQuietly(job.open, path);
        if (i + 1 < count && !stopped())
            next = std::async(std::launch::async, openQuietly, std::cref(job.open),
                              job.photos[static_cast<size_t>(i + 1)]);

        bool ok = photo.source != nullptr;
        if (ok) {
            try {
                const Adjustments recipe = job.recipeFor ? job.recipeFor(path) : Adjustments();
                const PhotoMeta meta = job.metaFor ? job.metaFor(path) : PhotoMeta();
                for (const ExportOutput& out : job.outputs)
                    if (!writeOutput(job, out, path, i, photo, recipe, meta, run.written)) ok = false;
            } catch (...) {
                ok = false;
            }
        }
        ++run.processed;
        if (!ok) ++run.failed;
        if (job.photoDone) job.photoDone(i, ok);
    }
    if (next.valid()) next.wait();  // an opened photo the stop left unused is dropped
    return run;
}

}  // namespace qf
