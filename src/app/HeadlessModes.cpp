/*
 * Holds what the command-line modes share: the mode table and its lookups, filtered printing,
 * file-name arguments, and the wording of refused or failed files. The first error met on standard
 * output is remembered while printing and turned into the exit status by standardOutputStatus, so
 * that call belongs after the last print. Paths keep their original bytes only if
 * setNativeArguments has run before a mode asks for them.
 */
#include "app/HeadlessModes.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "app/AdviseMode.h"
#include "app/AgentMode.h"
#include "app/AutoMode.h"
#include "app/CameraLookMode.h"
#include "app/CullModes.h"
#include "app/DownloadModelMode.h"
#include "app/ExpertMode.h"
#include "app/HeadlessRender.h"
#include "app/HorizonMode.h"
#include "app/ShareMode.h"
#include "core/AtomicFile.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "core/PathText.h"
#include "core/PrintableText.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "engine/export/Exporter.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageFileError.h"

namespace qf::headless {

QString terminalText(const QString& text, int limit) { return printableText(text, limit); }

namespace {
// Which standard streams were closed at start, and the first error a write
// to standard output met (0: none).
bool g_closedAtStart[3] = {};
int g_outputError = 0;
}  // namespace

// Flushes after each text, so a full disk or a closed output shows at the print that met it. errno
// is cleared first, since a stale value would be taken for the cause; a failure that leaves it at
// 0 is recorded as EIO. Later errors do not replace the first.
void printText(const QString& text, std::FILE* to) {
    const QByteArray bytes = printableLines(text).toUtf8();
    errno = 0;
    const bool written = std::fputs(bytes.constData(), to) >= 0 && std::fflush(to) == 0;
    if (!written && to == stdout && !g_outputError) g_outputError = errno ? errno : EIO;
}

void holdClosedStandardStreams() {
    for (int fd = 0; fd < 3; ++fd) {
        // The upward order matters: 0 has been dealt with before 1 is tried, so open returns the
        // very number being filled. Only EBADF means closed; after any other error the number is
        // left alone.
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is this one: the others below are open.
        const int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (held >= 0 && held != fd) ::close(held);
        g_closedAtStart[fd] = held == fd;
    }
}

int standardOutputStatus(int status) {
    // Buffered data can fail as late as the flush, so the flush comes before the error checks.
    std::fflush(stdout);
    if (!std::ferror(stdout) && !g_outputError) return status;
    if (g_closedAtStart[1] || g_outputError == EBADF)
        printLine(qfTr("Không ghi được ra đầu ra chuẩn: đầu ra đã bị đóng."), stderr);
    else
        printLine(fill(qfTr("Không ghi được ra đầu ra chuẩn: %@."), {writeFailureText(g_outputError)}), stderr);
    return status ? status : 1;
}

void printLine(const QString& text, std::FILE* to) { printText(text + u'\n', to); }

// Used after a measurement failed without giving a reason: it opens the photo again and reports
// what that attempt throws. The last sentence is for a photo that opens this time.
QString photoFailure(const std::filesystem::path& photo) {
    try {
        imaging::requireRegularFile(photo);
        const imaging::Context context;
        ImageSource source(photo, context, 256);
    } catch (const std::exception& e) {
        return terminalText(QString::fromUtf8(e.what()));
    }
    return QStringLiteral("the photo opens but could not be measured");
}

std::optional<OutputRefusal> outputRefusal(const std::filesystem::path& output,
                                           const std::vector<std::filesystem::path>& inputs) {
    // "" names no file (the system would say that its folder is missing).
    if (output.empty()) return OutputRefusal{qfTr("Không ghi được tệp: chưa có tên tệp nào được đưa ra."), true};
    const QString shown = terminalText(pathText(output));
    for (const std::filesystem::path& input : inputs) {
        std::error_code ec;
        // An output that does not exist yet makes equivalent return false and set ec, so a new
        // file name passes this check.
        if (std::filesystem::equivalent(input, output, ec))
            return OutputRefusal{fill(qfTr("Không ghi được “%@”: đó chính là ảnh đầu vào, ghi vào sẽ mất ảnh gốc."),
                                      {shown}),
                                 true};
    }
    if (const std::optional<WriteTargetProblem> problem = writeTargetProblem(output))
        return OutputRefusal{terminalText(writeTargetMessage(output, *problem)),
                             problem->kind != WriteTargetProblem::Kind::cannotCreate};
    pinWriteTarget(output);
    return std::nullopt;
}

QString writeFailure(const std::exception& error) {
    // An export error ends here either way: with the system's cause if it carries both a file and
    // an error number, else with its own reason. An image file error that is not a write failure
    // goes on to the checks below.
    if (const auto* e = dynamic_cast<const ExportError*>(&error)) {
        // A failed system call while writing: the file named, as every other write failure names it.
        if (e->systemError() && !e->file().empty())
            return terminalText(writeFailureSentence(e->file(), e->systemError()));
        return terminalText(e->reason());
    }
    if (const auto* e = dynamic_cast<const imaging::ImageFileError*>(&error);
        e && e->kind() == imaging::ImageFileError::Kind::writeFailed && !e->path().empty())
        return terminalText(writeFailureSentence(e->path(), e->systemError()));
    if (const auto* e = dynamic_cast<const FileError*>(&error)) return terminalText(writeErrorSentence(*e));
    return terminalText(QString::fromUtf8(error.what()));
}

int unavailable(const QString& flag) {
    // The flag in one pass: its own "%1" is not a place for anything.
    printLine(fill(qfTr("Chế độ %@ chưa có trong bản Quillframe này."), {terminalText(flag)}), stderr);
    return 1;
}

void endAfterWriting(int status) {
    // _Exit may leave buffered output unwritten, so the streams are flushed by hand. The jobs are
    // waited for before the status is settled, so a failed print of theirs still counts.
    std::fflush(nullptr);
    DispatchQueue::global().waitIdle();
    status = standardOutputStatus(status);
    std::fflush(nullptr);
    std::_Exit(status);
}

namespace {
std::vector<std::string>& nativeArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}
}  // namespace

void setNativeArguments(std::vector<std::string> arguments) { nativeArguments() = std::move(arguments); }

std::filesystem::path pathArgument(const QStringList& arguments, qsizetype index) {
    const std::vector<std::string>& native = nativeArguments();
    const QString& text = arguments.at(index);
    // The original bytes serve only when this list is as long as the stored one and the entry
    // decodes to the same text; any other list takes the encoded text. A byte that is invalid in
    // the local encoding decodes to a replacement character, and encoding that again would name
    // another file.
    if (native.size() == std::size_t(arguments.size()) &&
        QString::fromLocal8Bit(QByteArray::fromStdString(native[std::size_t(index)])) == text)
        return std::filesystem::path(native[std::size_t(index)]);
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

// The array size must match the rows: one row too many does not compile, while one too few leaves
// a null flag that usageLine would hand to strcmp. Row order settles a command line with several
// flags: --render wins over --cull wherever each stands.
const std::array<ModeRow, 11> modeTable{{
    {"--render", &HeadlessRender::run, "<input> <output> [adjustments.json]",
     QT_TR_NOOP("Dựng một ảnh theo công thức chỉnh sửa (tệp JSON) và ghi ra tệp ảnh.")},
    {"--advise", &runAdvise, "<photo> [<output.jpg>]",
     QT_TR_NOOP("Đo ảnh, hỏi máy AI trong mạng nội bộ, in lời khuyên và có thể ghi ảnh đã chỉnh.")},
    {"--auto", &runAuto, "<photo> <output.jpg> [<style>]",
     QT_TR_NOOP("Chỉnh tự động một ảnh (có thể theo một phong cách) và ghi ra JPEG nhỏ.")},
    {"--camera-look", &runCameraLook, "<raw file> <neutral.jpg> <fitted.jpg> [camera.jpg]",
     QT_TR_NOOP("Học màu máy ảnh từ ảnh JPEG nhúng trong tệp RAW và ghi các ảnh để so sánh.")},
    {"--share", &runShare, "[<photo> …]",
     QT_TR_NOOP("Chia sẻ ảnh qua Wi-Fi thành một trang xem ảnh, đến khi tiến trình bị dừng.")},
    {"--faces", &runFaces, "<reference> <face number> [<photo> …]",
     QT_TR_NOOP("Xếp các ảnh theo độ giống với một khuôn mặt trong ảnh mẫu.")},
    {"--cull", &runCull, "[<photo> …]", QT_TR_NOOP("Đo và chấm các ảnh như lọc ảnh tự động, mỗi ảnh một dòng.")},
    {"--expert", &runExpert, "<output folder> <photo>…",
     QT_TR_NOOP("Chỉnh kiểu chuyên gia cả loạt ảnh và ghi JPEG nhỏ vào một thư mục có sẵn.")},
    {"--agent", &runAgent, "<photo> <output.jpg> <instruction> [claude|local|<model id>]",
     QT_TR_NOOP("Để trợ lý AI chỉnh một ảnh theo lời dặn và ghi ra JPEG nhỏ.")},
    {"--download-model", &runDownloadModel, "<model id>", QT_TR_NOOP("Tải một mô hình AI về máy.")},
    {"--horizon", &runHorizon, "<image> <degrees>",
     QT_TR_NOOP("Xoay ảnh một góc rồi in góc mà bộ tìm đường chân trời đề nghị để cân lại.")},
}};

// Null stands both for an unknown flag and for a row without a function, so the caller has to test
// it before calling.
Mode modeFor(const QString& flag) {
    for (const ModeRow& row : modeTable)
        if (flag == QLatin1String(row.flag)) return row.run;
    return nullptr;
}

// Both texts go into one arg() call, so a percent sign in them is not taken for a placeholder. A
// flag without a row gives an empty string.
QString usageLine(const char* flag) {
    for (const ModeRow& row : modeTable)
        if (std::strcmp(row.flag, flag) == 0)
            return QStringLiteral("usage: quillframe %1 %2").arg(QLatin1String(row.flag), QString::fromUtf8(row.arguments));
    return {};
}

}  // namespace qf::headless
