/*
 * Downloads and imports model files into the store, against a loopback server whose paths answer
 * properly or misbehave on purpose. Each test starts with an empty models folder. A file is
 * described by name, address, size and digest, and a list is installed in order: the files already
 * installed are skipped, and the first failure ends the list with a message in the user's
 * language. Through all the failures the tests look for the same result: files installed earlier
 * stay whole, and no ".part" file stays behind. Hit counts and the server's request list show
 * whether a transfer took place at all.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>

#include "core/AtomicFile.h"
#include "core/Localization.h"
#include "core/Sha256.h"
#include "core/UniqueFd.h"
#include "engine/ai/ModelDownloader.h"
#include "engine/ai/ModelStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestData.h"

using namespace qf;
namespace fs = std::filesystem;
using qftest::HttpReply;
using qftest::HttpSeen;

namespace {

// Repeatable content in which neighbouring bytes differ: each step adds 7 and wraps at 256, so
// bytes(3, 'a') is 97, 104, 111. Another seed gives other content of the same length, and so
// another digest.
std::string bytes(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char(seed + char(i * 7));
    return s;
}

// The sizes 100 and 300 add up to 400, and tests below rely on it: the first file alone is a
// quarter of the progress, and 399 free bytes are one too few.
const std::string kSmall = bytes(100, 'a');
const std::string kLarge = bytes(300, 'k');

// The model hub: files by path, plus paths that misbehave.
struct FakeHub {
    // Requests are answered while the test is inside install, so the counters are used under this
    // lock.
    std::mutex lock;
    std::map<std::string, std::string> files{{"/small.bin", kSmall}, {"/large.bin", kLarge}};
    std::map<std::string, int> hits;

    HttpReply reply(const HttpSeen& seen) {
        const std::lock_guard<std::mutex> hold(lock);
        // Counted before the path is looked at, so failing paths count too. A redirect counts
        // twice under two names: once for "/moved", once for "/large.bin".
        ++hits[seen.target];
        if (seen.target == "/moved") return HttpReply::redirect(302, "/large.bin");
        if (seen.target == "/cut") return HttpReply::text(kLarge).closingAfter(120);
        // 32 MiB, far more than any size pinned in these tests, so the point at which the download
        // stops can be seen in the number of bytes sent.
        if (seen.target == "/oversize") return HttpReply::text(std::string(32u << 20, 'x'));
        if (seen.target == "/stall") return HttpReply::text(kLarge).stallingAfter(100);
        if (seen.target == "/trickle") return HttpReply::text(kLarge).tricklingEvery(100);
        if (auto it = files.find(seen.target); it != files.end()) return HttpReply::text(it->second);
        return HttpReply::text("no such file").withStatus(404);
    }
    int hitsOf(const std::string& path) {
        const std::lock_guard<std::mutex> hold(lock);
        // A path never asked for is entered with 0 by operator[], so the answer is 0 and not an
        // error.
        return hits[path];
    }
};

class ModelDownload : public ::testing::Test {
protected:
    // Cleared before as well as after, so files left by a run that was cut short cannot count as
    // installed.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        std::error_code ec;
        // The error code form does not throw when the folder is missing, as it is before the first
        // download.
        fs::remove_all(ModelStore::folder(), ec);
    }

    // Size and digest come from the content argument, not from what the server sends at the path.
    // A test makes a mismatch by pairing a path with other content.
    ModelFile file(const char* name, const std::string& path, const std::string& content) const {
        return ModelFile{name, QString::fromStdString(server.url(path)), std::int64_t(content.size()),
                         QString::fromStdString(sha256Hex(content))};
    }
    static std::string installedContent(const ModelFile& f) { return readFile(ModelStore::pathOf(f)); }
    // Searches sub-folders too, since a model file's name may contain one. With the error code a
    // missing folder gives an empty list instead of an exception.
    static std::vector<fs::path> parts() {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(ModelStore::folder(), ec))
            if (e.path().extension() == ".part") out.push_back(e.path());
        return out;
    }
    // An empty string means that the install succeeded, so a comparison with an expected message
    // fails in that case as well.
    static QString failure(ModelDownloader& d, const std::vector<ModelFile>& files) {
        try {
            d.install(files);
        } catch (const ModelError& e) {
            return e.description();
        }
        return {};
    }

    // Declared before the server, whose handler uses it: members are destroyed in reverse order,
    // so the server is gone before the hub.
    FakeHub hub;
    qftest::LoopbackHttpServer server{[this](const HttpSeen& s) { return hub.reply(s); }};
};

}  // namespace

TEST_F(ModelDownload, InstallsInOrderWithProgressAndSkipsWhatIsInstalled) {
    std::vector<double> seen;
    ModelDownloader downloader([&](double f) { seen.push_back(f); });
    const std::vector<ModelFile> files = {file("small.bin", "/small.bin", kSmall),
                                          file("sub/large.bin", "/moved", kLarge)};  // a redirect, in a sub-folder
    downloader.install(files);
    EXPECT_EQ(installedContent(files[0]), kSmall);
    EXPECT_EQ(installedContent(files[1]), kLarge);
    EXPECT_TRUE(parts().empty());
    ASSERT_FALSE(seen.empty());
    // Exactly 100 of 400 bytes: progress is measured over the whole list and reported at the end
    // of the first file.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.25), seen.end());
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 1.0);

    // Everything installed and proved: no transfer, one report of 1.0.
    seen.clear();
    ModelDownloader again([&](double f) { seen.push_back(f); });
    again.install(files);
    EXPECT_EQ(seen, std::vector<double>{1.0});
    // Still one each after the second install, so both files were skipped.
    EXPECT_EQ(hub.hitsOf("/small.bin"), 1);
    EXPECT_EQ(hub.hitsOf("/large.bin"), 1);

    // A file of the pinned size whose content changed behind our back is not
    // trusted: it is fetched again.
    writeFileAtomically(ModelStore::pathOf(files[0]), std::string(100, 'z'));
    again.install(files);
    EXPECT_EQ(installedContent(files[0]), kSmall);
    EXPECT_EQ(hub.hitsOf("/small.bin"), 2);

    // An empty list is done at once.
    seen.clear();
    again.install({});
    EXPECT_EQ(seen, std::vector<double>{1.0});
}

TEST_F(ModelDownload, FailuresLeaveNoPartAndKeepInstalledFiles) {
    ModelDownloader downloader({});
    const ModelFile small = file("small.bin", "/small.bin", kSmall);

    // A cut connection ends the list at that file; a retry skips the first.
    hub.files.erase("/large.bin");
    const ModelFile cut = file("large.bin", "/cut", kLarge);
    EXPECT_TRUE(failure(downloader, {small, cut}).startsWith("Tải mô hình không thành công: "));
    // The list is worked through in order, so the first file was complete before the second
    // failed, and it stays.
    EXPECT_EQ(installedContent(small), kSmall);
    EXPECT_FALSE(fs::exists(ModelStore::pathOf(cut)));
    EXPECT_TRUE(parts().empty());
    hub.files["/large.bin"] = kLarge;
    downloader.install({small, file("large.bin", "/large.bin", kLarge)});
    EXPECT_EQ(hub.hitsOf("/small.bin"), 1);
    // The path in the store depends on the name, so the entry made for "/cut" now finds the file
    // that came from "/large.bin".
    EXPECT_EQ(installedContent(cut), kLarge);

    struct Case {
        const char* label;
        ModelFile file;
        QString message;
    };
    // The server sends exactly the 100 bytes announced by size, so the transfer itself succeeds
    // and the digest is the one thing that fails.
    ModelFile wrongDigest = file("large.bin", "/small.bin", kSmall);
    wrongDigest.size = 100;
    wrongDigest.sha256 = QString::fromStdString(sha256Hex("something else"));
    // Another expected content, so the installed file is not taken as done.
    const std::string other = bytes(300, 'm');
    const Case cases[] = {
        {"wrong digest", wrongDigest, "Tệp large.bin bị hỏng hoặc không đúng (mã kiểm tra không khớp)."},
        {"missing on the hub", file("large.bin", "/gone", other),
         "Tải mô hình không thành công: máy chủ trả mã 404"},
        {"longer than pinned", file("large.bin", "/oversize", other),
         "Tải mô hình không thành công: máy chủ gửi tệp large.bin lớn hơn kích thước đã định"},
        {"no digest", ModelFile{"large.bin", QString::fromStdString(server.url("/large.bin")), 300, {}},
         "Tải mô hình không thành công: chưa có mã kiểm tra cho tệp large.bin nên chưa thể cài"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(failure(downloader, {c.file}), c.message);
        EXPECT_EQ(installedContent(cut), kLarge);  // the old file stays whole
        EXPECT_TRUE(parts().empty());
    }
    // The oversize body was stopped long before its end.
    EXPECT_LT(server.bodyBytesSent(), std::size_t(16u << 20));
    EXPECT_EQ(hub.hitsOf("/large.bin"), 1);  // the file without a digest was never asked for
}

TEST_F(ModelDownload, SlowAndRefusedDownloadsSayWhyInWords) {
    ModelDownloader downloader({});
    // A byte every tenth of a second never stalls, yet would take for ever.
    downloader.setMinimumRate(1024, std::chrono::milliseconds(1500));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failure(downloader, {file("large.bin", "/trickle", kLarge)}),
              "Tải mô hình không thành công: máy chủ gửi tệp large.bin quá chậm (trung bình dưới 1 KB mỗi giây), "
              "nên đã dừng tải; hãy thử lại sau");
    // Well under the 30 seconds of a full transfer, so the rate rule must have ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(parts().empty());
    // No English from the transport in the sentence.
    ModelFile refused = file("large.bin", "/large.bin", kLarge);
    // Size and digest stay right; the scheme is the one reason for the refusal.
    refused.url = QStringLiteral("ftp://127.0.0.1/large.bin");
    EXPECT_EQ(failure(downloader, {refused}),
              "Tải mô hình không thành công: không tải được tệp large.bin: địa chỉ không được phép (chỉ dùng http hoặc "
              "https)");
}

TEST_F(ModelDownload, AFileSizeLimitFailsWithAMessageInsteadOfKillingTheProcess) {
    const ModelFile large = file("large.bin", "/large.bin", kLarge);
    // The limit would bind the whole test program, so it is set in a child. fork copies the
    // calling thread alone; the loopback server goes on in the parent and answers the child from
    // there.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As under "ulimit -f": the signal left at its default, which kills.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit to 100 bytes, below the 300 of the file. A write past it raises
        // SIGXFSZ, which ends a process that neither ignores nor handles it.
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ModelDownloader downloader({});
        // The child cannot report through gtest, so it turns the message into an exit code: 0 when
        // the sentence about the largest file size is there, 1 otherwise. _exit leaves without
        // running the parent's test cleanup.
        const QString said = failure(downloader, {large});
        ::_exit(said.contains(QStringLiteral("kích thước tệp lớn nhất")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Told apart from a wrong message: death by signal fails here, a missing sentence fails in the
    // exit code below.
    EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ModelDownload, CancelInTheSecondFileKeepsTheFirst) {
    ModelDownloader* self = nullptr;
    ModelDownloader downloader([&](double f) {
        // Above 0.25 the first file is complete and bytes of the second have arrived, so the
        // cancel falls in the middle of the second. It is called from inside install, through a
        // pointer set before install runs.
        if (f > 0.25 && f < 1.0) self->cancel();
    });
    self = &downloader;
    const ModelFile small = file("small.bin", "/small.bin", kSmall);
    const ModelFile stalled = file("large.bin", "/stall", kLarge);
    // The second transfer stalls, so install must notice the cancel without waiting for more data.
    EXPECT_THROW(downloader.install({small, stalled}), ModelDownloadCancelled);
    EXPECT_EQ(installedContent(small), kSmall);
    EXPECT_FALSE(fs::exists(ModelStore::pathOf(stalled)));
    EXPECT_TRUE(parts().empty());
}

TEST_F(ModelDownload, RefusesBeforeAnyByteWithoutSpaceOrWhileAnotherInstallHoldsTheFile) {
    // The free space comes from a function given to the downloader, which lets a test pretend. 399
    // is one byte less than the 400 that the two files need.
    ModelDownloader cramped({}, [](const fs::path&) { return std::optional<std::uint64_t>(399); });
    const std::vector<ModelFile> files = {file("small.bin", "/small.bin", kSmall),
                                          file("large.bin", "/large.bin", kLarge)};
    EXPECT_TRUE(failure(cramped, files).startsWith("Tải mô hình không thành công: không đủ chỗ trống"));
    // The space for the whole list is checked first, so not even the small file, which would fit,
    // is asked for.
    EXPECT_TRUE(server.requests().empty());

    // A part left by a download whose process is gone is cleared at the start.
    fs::create_directories(ModelStore::folder());
    const fs::path stale = ModelStore::folder() / "0123456789abcdef.part";
    std::ofstream(stale) << "left over";
    // Another install holds large.bin.
    fs::create_directories(ModelStore::folder() / ".state");
    // A flock belongs to the open file, not to the process, so this descriptor shuts out the
    // downloader although both run in the same program. The lock lasts until held is destroyed.
    const UniqueFd held(::open((ModelStore::folder() / ".state" / "large.bin.lock").c_str(), O_RDWR | O_CREAT, 0600));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    ModelDownloader downloader({});
    EXPECT_EQ(failure(downloader, files),
              "Tải mô hình không thành công: tệp large.bin đang được tải ở nơi khác, hãy đợi lần tải đó xong");
    EXPECT_FALSE(fs::exists(stale));
    // The lock concerns large.bin alone: the small file before it in the list is installed, and
    // the list ends at the held one.
    EXPECT_TRUE(ModelStore::isInstalled(files[0]));
    EXPECT_FALSE(ModelStore::isInstalled(files[1]));
}

// Sizes from the catalogue near the top of the 64-bit range: the space asked
// for is what the list needs, never a sum that wrapped round to nothing.
TEST_F(ModelDownload, HugeCatalogueSizesAskForHugeSpace) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::vector<std::int64_t> sizes;
        // The first sum is 2^63 - 1 bytes, which rounds up to 2^43 MB. The second is 2^64 + 3,
        // which would wrap to 3 bytes and seem to fit; held at 2^64 - 1 it rounds up to 2^44 MB.
        long long megabytes;
    } cases[] = {
        {{top}, 8796093022208},           // 2^63 - 1 bytes, rounded up
        {{top, top, 5}, 17592186044416},  // past 2^64: the largest count
    };
    // 2^40 bytes free are 2^20 MB, the second number in the expected message.
    ModelDownloader cramped({}, [](const fs::path&) { return std::optional<std::uint64_t>(std::uint64_t(1) << 40); });
    for (const auto& c : cases) {
        std::vector<ModelFile> files;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            ModelFile f = file("small.bin", "/small.bin", kSmall);
            // Each entry gets its own name, so the list describes different files, none of them
            // installed.
            f.name = QStringLiteral("huge%1.bin").arg(i);
            f.size = c.sizes[i];
            files.push_back(f);
        }
        EXPECT_EQ(failure(cramped, files),
                  fill(QStringLiteral("Tải mô hình không thành công: không đủ chỗ trống trên ổ đĩa (cần %@ MB, còn %@ MB)"),
                       {formatInteger(c.megabytes), formatInteger(1 << 20)}));
    }
    // The refusal comes before any transfer, as with the smaller sizes above.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ModelDownload, ImportCopiesUnderTheModelsOwnNamesAfterTheDigest) {
    qftest::TempDir picked;
    std::ofstream(picked / "W.gguf", std::ios::binary) << kSmall;
    std::ofstream(picked / "mmproj-F16.gguf", std::ios::binary) << kLarge;
    // The picked folder holds the projector under the last part of its address, while the store
    // keeps it under the name given here. The ".invalid" host never resolves, so the content can
    // come from the folder alone.
    LocalModel model{"test", "test", 8,
                     ModelFile{"W.gguf", "https://hub.invalid/x/resolve/main/W.gguf", 100,
                               QString::fromStdString(sha256Hex(kSmall))},
                     ModelFile{"Qwen3.5-9B-mmproj-F16.gguf", "https://hub.invalid/x/resolve/main/mmproj-F16.gguf", 300,
                               QString::fromStdString(sha256Hex(kLarge))}};
    ModelStore::importFiles(picked.path(), model);
    EXPECT_TRUE(ModelStore::isInstalled(model));
    EXPECT_EQ(installedContent(model.projector), kLarge);
    EXPECT_TRUE(fs::exists(picked / "mmproj-F16.gguf"));  // the picked folder is left as it was

    // The wrong projector: the weights stay, the installed projector stays whole.
    std::ofstream(picked / "mmproj-F16.gguf", std::ios::binary | std::ios::trunc) << bytes(300, 'q');
    try {
        // A right projector is already installed, yet the picked one is still checked and refused.
        ModelStore::importFiles(picked.path(), model);
        ADD_FAILURE() << "a wrong projector was imported";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.description(), "Tệp Qwen3.5-9B-mmproj-F16.gguf bị hỏng hoặc không đúng (mã kiểm tra không khớp).");
    }
    EXPECT_EQ(installedContent(model.projector), kLarge);
    EXPECT_TRUE(parts().empty());

    // With the file gone from the folder the import must fail too, even though the store still has
    // a good copy. The message gives the name used in the store.
    fs::remove(picked / "mmproj-F16.gguf");
    try {
        ModelStore::importFiles(picked.path(), model);
        ADD_FAILURE() << "a missing projector was not noticed";
    } catch (const ModelError& e) {
        EXPECT_EQ(e.description(), "Không thấy tệp Qwen3.5-9B-mmproj-F16.gguf trong thư mục đã chọn.");
    }

    ModelStore::remove(model);
    EXPECT_FALSE(fs::exists(ModelStore::pathOf(model.weights)));
    EXPECT_FALSE(ModelStore::isInstalled(model));
}

TEST_F(ModelDownload, InstalledMeansThePinnedSizeExactly) {
    const LocalModel& model = LocalModel::catalog().back();
    for (const ModelFile* f : {&model.weights, &model.projector}) {
        std::ofstream(ModelStore::pathOf(*f)).close();
        fs::resize_file(ModelStore::pathOf(*f), std::uintmax_t(f->size));  // sparse
    }
    // The files hold nothing but zeros, so this question is settled by size and not by digest.
    // install looks closer: it fetched the changed file of equal size again in the first test.
    EXPECT_TRUE(ModelStore::isInstalled(model));
    // One byte less is enough to count as not installed.
    fs::resize_file(ModelStore::pathOf(model.weights), std::uintmax_t(model.weights.size - 1));
    EXPECT_FALSE(ModelStore::isInstalled(model));
    const auto shown = ModelStore::shown();
    EXPECT_EQ(shown.size(), LocalModel::catalog().size());  // no legacy model installed
}
