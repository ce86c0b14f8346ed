// A failed write in words a person can act on.
#include <gtest/gtest.h>

#include <cerrno>

#include "core/AtomicFile.h"
#include "core/WriteFailure.h"
#include "core/WriteTargetMessage.h"
#include "support/TestData.h"

using qf::writeFailureText;

TEST(WriteFailure, CommonErrorsHaveTheirOwnWordsAndOthersTheSystems) {
    const struct {
        int error;
        const char* text;
    } cases[] = {
        {ENOSPC, "ổ đĩa đã đầy"},
        {EACCES, "không có quyền ghi vào thư mục"},
        {EROFS, "ổ đĩa chỉ cho đọc"},
        {ENOENT, "thư mục không tồn tại"},
    };
    for (const auto& c : cases) EXPECT_EQ(writeFailureText(c.error).toStdString(), c.text) << c.error;
    // As std::filesystem reports it.
    EXPECT_EQ(writeFailureText(std::make_error_code(std::errc::no_space_on_device)).toStdString(), "ổ đĩa đã đầy");
    // Any other error still says what the system says.
    const std::string system = QString::fromLocal8Bit(std::generic_category().message(EXDEV)).toStdString();
    EXPECT_EQ(writeFailureText(EXDEV).toStdString(), "lỗi ghi tệp (" + system + ")");
}

TEST(WriteFailure, AFailedWriteCarriesItsErrorToTheWords) {
    qftest::TempDir dir;
    try {
        qf::writeFileAtomically(dir / "missing" / "x.txt", "x");
        FAIL() << "no error";
    } catch (const qf::FileError& e) {
        EXPECT_EQ(writeFailureText(e.error).toStdString(), "thư mục không tồn tại");
    }
}

// The whole sentence names the file once, without its controls, and ends
// with the cause. An empty path names no file: refused before anything is
// made, not taken as a name in the working folder.
TEST(WriteFailure, TheSentenceNamesTheFileAndAnEmptyPathIsRefusedAtOnce) {
    EXPECT_EQ(qf::writeFailureSentence("/ảnh/p\x1b[2J.qfproj", EACCES).toStdString(),
              "Không ghi được “/ảnh/p[2J.qfproj”: không có quyền ghi vào thư mục.");
    // A path as long as any can be is quoted shortened, so the cause is seen.
    const std::string deep = "/" + std::string(4000, 'a') + "/p.qfproj";
    const QString said = qf::writeFailureSentence(deep, ENOSPC);
    EXPECT_LT(said.size(), 400);
    EXPECT_TRUE(said.endsWith(QString::fromUtf8("/p.qfproj”: ổ đĩa đã đầy."))) << said.toStdString();
    const QString refused = qf::writeTargetMessage(deep, {qf::WriteTargetProblem::Kind::folder, 0});
    EXPECT_LT(refused.size(), 400);
    EXPECT_TRUE(refused.endsWith(QString::fromUtf8("/p.qfproj”: đó là một thư mục, không phải là một tệp thường.")));
    const auto none = qf::writeTargetProblem("");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->kind, qf::WriteTargetProblem::Kind::cannotCreate);
    EXPECT_THROW(qf::writeFileAtomically("", "x"), qf::FileError);
}
