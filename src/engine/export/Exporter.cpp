#include "engine/export/Exporter.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <new>
#include <optional>
#include <system_error>

#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/TextTrim.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "engine/export/PhotoMetaWriter.h"
#include "engine/export/Watermark.h"
#include "engine/restore/RestoreAnalysis.h"
#include "engine/restore/Restorer.h"
#include "imaging/Bitmap.h"
#include "imaging/Filters.h"
#include "imaging/codec/ColorConversion.h"
#include "imaging/codec/ImageFileError.h"
#include "imaging/codec/ImageEncoder.h"
#include "recipe/RecipeLimits.h"

namespace qf::Exporter {

using imaging::Image;
namespace props = imaging::props;

namespace {

// `detail` is for logs; `why`, when known, ends the sentence people read.
[[noreturn]] void fail(ExportError::Code code, const char* vietnamese, const std::string& detail,
                       const QString& why = {}) {
    QString reason = qfTr(vietnamese);
    if (!why.isEmpty()) reason += QStringLiteral(": ") + why;
    throw ExportError(code, reason, detail);
}

imaging::EncodeFormat encodeFormat(ExportFormat f) {
    switch (f) {
        case ExportFormat::jpeg: return imaging::EncodeFormat::jpeg;
        case ExportFormat::tiff16: return imaging::EncodeFormat::tiff16;
        case ExportFormat::png: return imaging::EncodeFormat::png;
    }
    return imaging::EncodeFormat::jpeg;
}

}  // namespace

imaging::ImageProperties outputProperties(const imaging::ImageProperties& source, const QString& copyright,
                                          const PhotoMeta* meta) {
    imaging::ImageProperties p = source;
    p.insert(props::orientation, 1);
    p.remove(props::pixelWidth);
    p.remove(props::pixelHeight);
    if (p.value(props::tiffDictionary).typeId() == QMetaType::QVariantMap) {
        QVariantMap tiff = p.value(props::tiffDictionary).toMap();
        tiff.insert(props::tiff::orientation, 1);
        tiff.insert(props::tiff::software, QStringLiteral("Quillframe"));
        p.insert(props::tiffDictionary, tiff);
    }
    const QString line = trimSpacesAndTabs(copyright);
    if (!line.isEmpty()) {
        auto put = [&](const char* dictionary, const char* key) {
            QVariantMap d = imaging::propertyDictionary(p, dictionary);
            d.insert(key, line);
            p.insert(dictionary, d);
        };
        put(props::tiffDictionary, props::tiff::copyright);
        put(props::iptcDictionary, props::iptc::copyrightNotice);
    }
    if (meta) writePhotoMeta(*meta, p);
    for (const char* dict : {props::rawDictionary, props::dngDictionary, props::makerCanonDictionary,
                             props::makerNikonDictionary})
        p.remove(dict);
    return p;
}

void exportPhoto(RenderSource& source, const Adjustments& adjustments, Pipeline& pipeline,
                 const imaging::Context& context, const ExportOptions& options, const std::filesystem::path& to,
                 const Watermark* watermark, const QString& copyright, const PhotoMeta* meta,
                 const imaging::RenderWatch* watch) {
    // Between steps: stopped, or how far it is.
    const auto stopped = [] {
        throw ExportError(ExportError::Code::cancelled, qfTr("Đã dừng xuất ảnh"));
    };
    const auto reached = [&](double done) {
        if (!watch) return;
        if (watch->cancelled()) stopped();
        watch->report(done);
    };
    // A target the written file could not go to is refused before any work.
    if (const std::optional<WriteTargetProblem> problem = writeTargetProblem(to)) {
        // A folder where nothing can be made reads as it would when found
        // while writing; something that is not a file names what it is.
        if (problem->kind == WriteTargetProblem::Kind::cannotCreate)
            fail(ExportError::Code::writeFailed, QT_TR_NOOP("Không ghi được tệp"), writeTargetText(to, *problem),
                 writeFailureText(problem->error));
        throw ExportError(ExportError::Code::writeFailed, writeTargetMessage(to, *problem));
    }
    // A recipe past what any real edit asks is refused whole, before any work.
    if (std::optional<QString> why = RecipeLimits::excess(adjustments))
        throw ExportError(ExportError::Code::writeFailed, *why);
    // The file goes where the target was now, whatever its name is made to
    // lead to during the render (unless the caller pinned it earlier still).
    const WriteTargetPin pin(to);
    reached(0);

    // 1–3: the full-size base, the detections the recipe needs, the render.
    // Faces are found on the preview while the base develops; a failure
    // there only means they are looked for again below.
    auto prepare = [&source, &adjustments] {
        try {
            source.prepareDetections(adjustments);
        } catch (const std::exception&) {
        }
    };
    std::future<void> prepared;
    try {
        prepared = std::async(std::launch::async, prepare);
    } catch (const std::system_error&) {
        prepare();
    }
    Image base;
    try {
        base = source.fullBase(adjustments);
    } catch (const std::bad_alloc&) {
        fail(ExportError::Code::readCorrupt, QT_TR_NOOP("Không đủ bộ nhớ để mở ảnh gốc"), {});
    } catch (const imaging::BitmapTooLarge&) {
        fail(ExportError::Code::readCorrupt, QT_TR_NOOP("Không đủ bộ nhớ để mở ảnh gốc"), {});
    } catch (const imaging::ImageFileError& e) {
        // Not damaged: too many pixels for the memory there is.
        if (e.kind() == imaging::ImageFileError::Kind::tooLarge)
            fail(ExportError::Code::readCorrupt, QT_TR_NOOP("Không đủ bộ nhớ để mở ảnh gốc"), e.what());
        fail(ExportError::Code::readCorrupt, QT_TR_NOOP("Không đọc được ảnh gốc"), e.what());
    } catch (const std::exception& e) {
        fail(ExportError::Code::readCorrupt, QT_TR_NOOP("Không đọc được ảnh gốc"), e.what());
    }
    if (!base) fail(ExportError::Code::readCorrupt, QT_TR_NOOP("Không đọc được ảnh gốc"), {});
    // The old-print marks' measures and colour analysis of the base run
    // beside the detections.
    const Restorer::MarksAhead restoreMarks(adjustments.restore, base);
    const Restorer::AnalysisAhead restoreAnalysis(adjustments.restore, base);
    if (prepared.valid()) prepared.wait();
    reached(0.1);
    const Image person = source.maskIfNeeded(adjustments, base);
    const std::optional<FaceMasks> faces = source.facesIfNeeded(adjustments, base);
    const Image subject = source.subjectIfNeeded(adjustments, base);
    Image image;
    try {
        image = pipeline.apply(adjustments, base, source.isRAW(), source.cameraLUT(), true, person, faces, subject);
    } catch (const std::bad_alloc&) {
        // Building the chain draws brush grids and small copies: memory can
        // run out there too.
        fail(ExportError::Code::writeFailed, QT_TR_NOOP("Không đủ bộ nhớ để dựng ảnh"), {});
    }

    reached(0.2);

    // 4: JPEG has no transparency: a transparent backdrop goes on white.
    const auto& backdrop = adjustments.backdrop;
    if (options.format == ExportFormat::jpeg && backdrop && backdrop->on &&
        backdrop->kind == Backdrop::Kind::transparent) {
        const imaging::Rect e = image.extent();
        image = image.composited(Image::constantColor({1, 1, 1, 1}).cropped(e)).cropped(e);
    }

    // 5: shrink to the size limit, never enlarge.
    if (options.limitSize) {
        const imaging::Rect e = image.extent();
        const double s = options.longEdge / std::max(e.width, e.height);
        if (s < 1 && s > 0) image = imaging::filters::lanczosScaleTransform(image, s, 1.0).orElse(image);
    }

    // 6: the watermark, sized for the output.
    if (watermark) image = watermark->stamped(image);

    // 7–10: the pixels over the whole extent, sRGB, with their properties,
    // written atomically.
    const imaging::Rect bounds = image.extent().integral();
    if (bounds.isEmpty() || bounds.isInfinite())
        fail(ExportError::Code::writeFailed, QT_TR_NOOP("Không dựng được ảnh"), {});
    imaging::EncodeOptions encode;
    encode.format = encodeFormat(options.format);
    if (options.format == ExportFormat::jpeg) encode.quality = options.quality / 100;
    encode.iccProfile = imaging::srgbIccProfile();
    encode.properties = outputProperties(source.properties(), copyright, meta);
    bool rendered = false;
    const std::optional<imaging::RenderWatch> rendering =
        watch ? std::optional<imaging::RenderWatch>(watch->part(0.2, 0.8)) : std::nullopt;
    try {
        rendered = imaging::renderImageFile(to, context, image, bounds, encode, rendering ? &*rendering : nullptr);
    } catch (const imaging::RenderStopped&) {
        stopped();
    } catch (const imaging::ImageFileError& e) {
        // A full disk and a folder without permission ask for different remedies.
        QString reason = qfTr("Không ghi được tệp");
        if (e.systemError()) reason += QStringLiteral(": ") + writeFailureText(e.systemError());
        throw ExportError(ExportError::Code::writeFailed, reason, e.what(), to, e.systemError());
    } catch (const WriteTargetError& e) {
        throw ExportError(ExportError::Code::writeFailed, writeTargetMessage(to, e.problem), e.what());
    } catch (const std::bad_alloc&) {
        fail(ExportError::Code::writeFailed, QT_TR_NOOP("Không đủ bộ nhớ để dựng ảnh"), {});
    } catch (const std::exception& e) {
        fail(ExportError::Code::writeFailed, QT_TR_NOOP("Không dựng được ảnh"), e.what());
    }
    if (!rendered) fail(ExportError::Code::writeFailed, QT_TR_NOOP("Không dựng được ảnh"), {});
}

QString failureSentence(std::exception_ptr error) {
    QString why;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ExportError& e) {
        why = e.reason();
    } catch (const imaging::ImageFileError&) {
        why = qfTr("Không đọc được ảnh gốc");  // the photo itself, opened before the export
    } catch (const std::bad_alloc&) {
        why = qfTr("Không đủ bộ nhớ để dựng ảnh");
    } catch (...) {
    }
    if (why.isEmpty()) return qfTr("Không lưu được ảnh. Hãy kiểm tra lại thư mục lưu.");
    if (!why.endsWith(u'.') && !why.endsWith(u'!') && !why.endsWith(u'?')) why += u'.';
    return fill(qfTr("Không lưu được ảnh. %@"), {why});
}

}  // namespace qf::Exporter
