// The library's expert pass over real and generated photos.
#include "LibraryTestSupport.h"

using namespace librarytest;

namespace {
using LibraryExpertTest = LibraryFixture;
}

TEST_F(LibraryExpertTest, NothingToDo) {
    library->batchExpert({}, {});
    EXPECT_FALSE(library->job());
}

TEST_F(LibraryExpertTest, PlansFinishesChecksAndStoresEveryPhoto) {
    QStringList targets = {photo("a.jpg", QColor(120, 130, 140)), photo("b.jpg", QColor(200, 150, 100)),
                           photo("hand.jpg"), photo("bad.cr2")};
    if (auto real = qftest::sharedFile("jpeg/DSCN0010.jpg")) targets << qpath(*real);
    Adjustments hand;
    hand.exposure = 0.7;
    book.save(hand, at("hand.jpg"));
    // An earlier expert result is redone from its framing alone.
    Adjustments earlier;
    earlier.expertNote = QStringLiteral("Cảnh trong nhà.");
    earlier.rotation = 3;
    earlier.contrast = 40;
    book.save(earlier, at("b.jpg"));

    // The start photo is open when the pass starts and closed before it publishes.
    editor->open(at("a.jpg"));
    ASSERT_TRUE(editorShows(at("a.jpg")));
    ExpertOptions options;
    options.harmonize = true;
    options.straighten = true;
    options.skipHandEdited = true;
    library->batchExpert(targets, options);
    const BatchJobPtr job = library->job();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title(), QStringLiteral("Chỉnh chuyên gia %1 ảnh").arg(targets.size()));
    editor->open(at("hand.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->finished(); }, kWait));
    ASSERT_TRUE(editorSettled());

    EXPECT_EQ(job->done(), targets.size());
    EXPECT_EQ(job->failed(), QStringList{QStringLiteral("bad.cr2")});
    EXPECT_TRUE(job->log().contains(QStringLiteral("hand.jpg: giữ nguyên chỉnh tay")));
    EXPECT_TRUE(job->log().contains(QStringLiteral("bad.cr2: không đọc được")));
    EXPECT_EQ(book.load(at("hand.jpg")), hand);
    EXPECT_EQ(editor->adjustments(), hand);

    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
        const std::optional<Adjustments> stored = book.load(at(name));
        ASSERT_TRUE(stored && stored->expertNote) << name.toStdString();
        EXPECT_TRUE(stored->expertNote->startsWith(QStringLiteral("Cảnh "))) << stored->expertNote->toStdString();
        EXPECT_TRUE(stored->expertNote->contains(QStringLiteral(" Tự kiểm: ")));
        EXPECT_TRUE(library->edited().contains(at(name)));
        EXPECT_TRUE(job->log().contains(name + QStringLiteral(": ") + *stored->expertNote));
    }
    EXPECT_DOUBLE_EQ(book.load(at("b.jpg"))->rotation, 3);
    EXPECT_NE(book.load(at("b.jpg"))->contrast, 40);
    if (targets.size() == 5) EXPECT_TRUE(book.load(targets[4]).has_value());
}

TEST_F(LibraryExpertTest, AFixedLookForEveryPhoto) {
    const QStringList targets = {photo("c.jpg"), photo("d.png", QColor(30, 40, 50))};
    ExpertOptions options;
    options.fixedStyle = PhotoStyle::film;
    library->batchExpert(targets, options);
    const BatchJobPtr job = library->job();
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->finished(); }, kWait));
    for (const QString& t : targets) {
        const auto stored = book.load(t);
        ASSERT_TRUE(stored);
        // A rejected edit keeps only the framing: the look is then gone.
        if (!stored->expertNote->contains(QStringLiteral("giữ ảnh gốc"))) {
            EXPECT_EQ(stored->style, PhotoStyle::film);
            EXPECT_DOUBLE_EQ(stored->styleStrength, 100);
        }
    }
}

TEST_F(LibraryExpertTest, AStopEndsThePassWithTheNextMomentUnfinished) {
    // Photos without a capture date are moments of their own, so the pass
    // is already opening the next one while it finishes a photo.
    QStringList targets;
    for (int i = 0; i < 8; ++i) targets << photo(QStringLiteral("m%1.jpg").arg(i), QColor(40 + 20 * i, 120, 160));
    library->batchExpert(targets, ExpertOptions{});
    const BatchJobPtr job = library->job();
    ASSERT_TRUE(job);
    QObject::connect(job.get(), &BatchJob::doneChanged, job.get(), [&] { job->requestStop(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->finished(); }, kWait));
    QCoreApplication::processEvents();

    // Whatever was published is counted, logged and stored; nothing after
    // the stop is.
    EXPECT_GE(job->done(), 1);
    EXPECT_EQ(job->log().size(), job->done());
    qsizetype stored = 0;
    for (const QString& t : targets) {
        const bool logged = std::any_of(job->log().begin(), job->log().end(), [&](const QString& line) {
            return line.startsWith(QFileInfo(t).fileName() + QStringLiteral(": "));
        });
        EXPECT_EQ(book.load(t).has_value(), logged) << t.toStdString();
        stored += logged;
    }
    EXPECT_EQ(stored, job->done());
}
