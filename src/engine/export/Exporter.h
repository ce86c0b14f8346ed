#pragma once
// The one render-and-write path of every output file: the photo rendered at
// full resolution through the render chain with its crop, optionally shrunk
// and watermarked, and written as JPEG, 16-bit TIFF or PNG in sRGB with an
// embedded sRGB profile, the photo's own properties carried over (EXIF, GPS,
// IPTC; orientation 1 since the pixels are upright; camera-private
// dictionaries removed), the copyright line and the photo's metadata.
//
// The file is written to a temporary name in the target folder and renamed
// over the target only when complete: a failed export never leaves a
// half-written file under the target name, and an existing file there stays
// as it was. The file goes where the target was when the export began (or
// earlier, when the caller pinned it: core/AtomicFile.h): a name turned into
// a link or another file meanwhile is refused, not followed. The folder must
// exist; no extension or free name is chosen here.
// Stateless; runs synchronously on the caller's thread.
#include <QString>

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "engine/export/ExportOptions.h"
#include "engine/render/Pipeline.h"
#include "engine/render/RenderSource.h"
#include "imaging/Context.h"
#include "imaging/RenderWatch.h"
#include "imaging/metadata/ImageProperties.h"
#include "recipe/Adjustments.h"
#include "recipe/PhotoMeta.h"

namespace qf {

struct Watermark;

// `reason()` is the Vietnamese sentence for people ("Không ghi được tệp: ổ
// đĩa đã đầy"); `what()` adds the technical detail for logs.
class ExportError : public std::runtime_error {
public:
    enum class Code {
        readCorrupt = 259,   // the full-size photo could not be decoded
        writeFailed = 512,   // the image could not be rendered, encoded or written
        cancelled = 3072,    // the person stopped it; nothing was written
    };
    ExportError(Code code, const QString& reason, const std::string& detail = {}, std::filesystem::path file = {},
                int systemError = 0)
        : std::runtime_error(detail.empty() ? reason.toStdString() : reason.toStdString() + ": " + detail),
          code_(code),
          reason_(reason),
          file_(std::move(file)),
          systemError_(systemError) {}
    Code code() const { return code_; }
    const QString& reason() const { return reason_; }
    // For a file that could not be written: the file, and the errno of the
    // call that failed (0 when none did), for a caller that names the file
    // itself (reason() does not: a batch names the photo).
    const std::filesystem::path& file() const { return file_; }
    int systemError() const { return systemError_; }

private:
    Code code_;
    QString reason_;
    std::filesystem::path file_;
    int systemError_;
};

namespace Exporter {

// Renders and writes one file at `to`. Throws ExportError. `watermark` and
// `meta` may be null; a copyright blank after trimming spaces and tabs writes
// no copyright of its own (the photo's metadata copyright still wins when set).
// With a watch, the export tells how far it is (opening the photo, building
// the chain, then the render) and, once stopped, ends between its steps with
// an ExportError of code `cancelled`, the target untouched.
void exportPhoto(RenderSource& source, const Adjustments& adjustments, Pipeline& pipeline,
                 const imaging::Context& context, const ExportOptions& options, const std::filesystem::path& to,
                 const Watermark* watermark, const QString& copyright, const PhotoMeta* meta,
                 const imaging::RenderWatch* watch = nullptr);

// What a person reads when an export threw `error`: "Không lưu được ảnh."
// followed by why (the recipe refused, the disk full, the photo unreadable),
// or by "Hãy kiểm tra lại thư mục lưu." when nothing more is known.
QString failureSentence(std::exception_ptr error);

// The property tree written with the image: the source's properties with
// orientation 1, no stored pixel size, the TIFF dictionary (when present)
// marked as written by Quillframe, the copyright, the metadata, and no RAW,
// DNG or maker-note dictionaries.
imaging::ImageProperties outputProperties(const imaging::ImageProperties& source, const QString& copyright,
                                          const PhotoMeta* meta);

}  // namespace Exporter
}  // namespace qf
