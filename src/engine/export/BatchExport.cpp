#include "engine/export/BatchExport.h"

#include <cerrno>
#include <future>
#include <memory>

#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/PrintableText.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "engine/export/Exporter.h"
#include "engine/export/OutputNames.h"
#include "imaging/codec/ImageFileError.h"

namespace qf {

namespace fs = std::filesystem;

namespace {

// Why a photo could not be opened, in a few words for the failure list.
QString openFailure(std::exception_ptr error) {
    using Kind = imaging::ImageFileError::Kind;
    try {
        std::rethrow_exception(error);
    } catch (const imaging::ImageFileError& e) {
        switch (e.kind()) {
        case Kind::missing: return qfTr("không còn thấy tệp ảnh");
        case Kind::notAFile: return qfTr("không phải tệp ảnh");
        case Kind::unreadable: return qfTr("không đọc được tệp ảnh");
        case Kind::empty: return qfTr("tệp ảnh rỗng");
        case Kind::unsupported: return qfTr("định dạng ảnh chưa được hỗ trợ");
        case Kind::corrupt:
        case Kind::truncated: return qfTr("tệp ảnh bị hỏng hoặc thiếu dữ liệu");
        case Kind::tooLarge: return qfTr("ảnh quá lớn");
        case Kind::writeFailed: break;
        }
    } catch (...) {
    }
    return qfTr("không mở được ảnh");
}

// A photo opened, or why it could not be.
struct Opened {
    ExportSource photo;
    QString failure;
};

Opened openQuietly(const PhotoOpener& open, const fs::path& photo) {
    try {
        // A photo that cannot be opened fails on its own.
        if (!open) return {{}, qfTr("không mở được ảnh")};
        ExportSource source = open(photo);
        if (!source.source) return {{}, qfTr("không mở được ảnh")};
        return {std::move(source), {}};
    } catch (...) {
        return {{}, openFailure(std::current_exception())};
    }
}

// `folder`, or when it is missing the nearest folder above it that stands.
fs::path standingFolder(fs::path folder) {
    std::error_code ec;
    while (!folder.empty() && !fs::is_directory(folder, ec) && folder.parent_path() != folder)
        folder = folder.parent_path();
    return folder;
}

// Writes one output of the photo; why it could not be written, or nothing.
std::optional<QString> writeOutput(const ExportJob& job, const ExportOutput& out, WriteFolderPin& folderPin,
                                   const fs::path& photoPath, qsizetype index, const ExportSource& photo,
                                   const Adjustments& recipe, const PhotoMeta& meta, std::vector<fs::path>& written) {
    // Made inside the folders pinned when the run began, never through a
    // link put in their place meanwhile.
    try {
        if (!makeOutputFolder(out.folder)) {
            const int why = errno;
            return fill(qfTr("không tạo được thư mục “%@”: %@"), {pathText(out.folder), writeFailureText(why)});
        }
    } catch (const WriteTargetError& e) {
        return writeTargetMessage(out.folder, e.problem);
    }
    folderPin.pinIfNotYet();  // a folder this run has just made
    const QString base = out.baseName ? out.baseName(photoPath, index, photo.captured) : photoBaseName(photoPath);
    std::optional<fs::path> file;
    try {
        file = reserveOutputFile(out.folder, base, fileExtension(out.options.format));
    } catch (const WriteTargetError& e) {
        return writeTargetMessage(out.folder, e.problem);
    }
    if (!file) {
        // reserveOutputFile leaves the refused open's errno.
        const std::error_code why(errno, std::generic_category());
        return fill(qfTr("không tạo được tệp trong thư mục “%@”: %@"), {pathText(out.folder), writeFailureText(why)});
    }
    try {
        Exporter::exportPhoto(*photo.source, recipe, *job.pipeline, *job.context, out.options, *file,
                              out.watermark ? &*out.watermark : nullptr, out.copyright, &meta);
    } catch (const ExportError& e) {
        releaseOutputFile(*file);
        return fill(qfTr("không xuất được “%@”: %@"), {pathText(file->filename()), e.reason()});
    } catch (const std::exception& e) {
        releaseOutputFile(*file);
        return fill(qfTr("không ghi được tệp “%@”: %@"),
                    {pathText(file->filename()), printableText(QString::fromUtf8(e.what()))});
    } catch (...) {
        releaseOutputFile(*file);
        return fill(qfTr("không ghi được tệp “%@”"), {pathText(file->filename())});
    }
    keepOutputFile(*file);
    written.push_back(*file);
    return std::nullopt;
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
    // Each output folder is taken where it is now: one replaced meanwhile
    // by a link to another folder receives nothing through it. One still
    // to make is made in the nearest folder above it that stands now (the
    // destination of recipe subfolders), taken the same way.
    std::vector<std::unique_ptr<WriteFolderPin>> folderPins, standingPins;
    for (const ExportOutput& out : job.outputs) {
        folderPins.push_back(std::make_unique<WriteFolderPin>(out.folder));
        if (const fs::path standing = standingFolder(out.folder); standing != out.folder)
            standingPins.push_back(std::make_unique<WriteFolderPin>(standing));
    }
    const auto count = static_cast<qsizetype>(job.photos.size());
    std::future<Opened> next;
    for (qsizetype i = 0; i < count; ++i) {
        if (stopped()) {
            run.cancelled = true;
            break;
        }
        const fs::path& path = job.photos[static_cast<size_t>(i)];
        const Opened opened = next.valid() ? next.get() : openQuietly(job.open, path);
        const ExportSource& photo = opened.photo;
        if (i + 1 < count && !stopped())
            next = std::async(std::launch::async, openQuietly, std::cref(job.open),
                              job.photos[static_cast<size_t>(i + 1)]);

        // The first reason stands for the photo; its other outputs still run.
        std::optional<QString> failure;
        if (!photo.source) failure = opened.failure;
        if (!failure) {
            try {
                const Adjustments recipe = job.recipeFor ? job.recipeFor(path) : Adjustments();
                const PhotoMeta meta = job.metaFor ? job.metaFor(path) : PhotoMeta();
                for (size_t k = 0; k < job.outputs.size(); ++k)
                    if (auto why = writeOutput(job, job.outputs[k], *folderPins[k], path, i, photo, recipe, meta,
                                               run.written);
                        why && !failure)
                        failure = std::move(why);
            } catch (...) {
                if (!failure) failure = qfTr("không xuất được ảnh");
            }
        }
        ++run.processed;
        if (failure) ++run.failed;
        if (job.photoDone) job.photoDone(i, failure);
    }
    if (next.valid()) next.wait();  // an opened photo the stop left unused is dropped
    return run;
}

}  // namespace qf
