// The library's expert pass over real and generated photos.
#include "LibraryTestSupport.h"

#include "core/PathText.h"
#include "model/agent/AgentAssistant.h"
#include "recipe/RecipeSamples.h"
#include "support/ScriptedAgent.h"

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
    // The last one's name is not UTF-8: it is read and stored under its own
    // bytes, and its hand work, stored under them too, is where the pass starts.
    const std::filesystem::path latin1 = temp.path() / std::string("\xC9t\xE9.jpg");
    std::filesystem::copy_file(pathOf(photo("e.jpg", QColor(90, 60, 40))), latin1);
    const QStringList targets = {photo("c.jpg"), photo("d.png", QColor(30, 40, 50)), pathText(latin1)};
    const Adjustments person = qftest::handWork();
    book.save(person, pathText(latin1));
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
    const std::optional<Adjustments> kept = book.load(pathText(latin1));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->skinEven, person.skinEven);
    EXPECT_EQ(kept->portrait, person.portrait);
    EXPECT_TRUE(sameList(kept->layers, person.layers));
    EXPECT_TRUE(sameList(kept->heals, person.heals));
    EXPECT_EQ(kept->backdrop, person.backdrop);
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

// The AI step keeps the person's hand work as the photo has it: also when the
// last look prefers the photo as it was, and when an earlier expert result is
// redone from its framing.
TEST_F(LibraryExpertTest, TheAIStepKeepsTheHandWork) {
    const Adjustments person = qftest::handWork();
    Adjustments earlier = person;
    earlier.expertNote = QStringLiteral("Cảnh trong nhà.");
    earlier.contrast = 40;
    struct Row {
        const char* name;
        Adjustments stored;
        std::optional<QString> instruction;
        std::vector<qftest::ScriptedAgent::Call> calls;
    };
    const Row rows[] = {
        {"AI tự chỉnh luôn over a hand-edited photo", person, std::nullopt, {}},
        {"a written request for the batch", person, QStringLiteral("ấm hơn"),
         {{QStringLiteral("set_adjustments"), json::Json{{"vignette", -20}}}}},
        {"an earlier expert result with hand work added since", earlier, std::nullopt, {}},
    };
    struct Restore {
        AgentAssistant::AgentFactory factory = AgentAssistant::defaultFactory();
        ~Restore() { AgentAssistant::setDefaultFactory(factory); }
    } restore;
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ++n;
        const QString path = photo(QStringLiteral("hand%1.jpg").arg(n), QColor(90 + 30 * n, 120, 150));
        book.save(row.stored, path);
        auto agent = std::make_shared<qftest::ScriptedAgent>();
        agent->calls = row.calls;
        // The picker's two rounds, then the last look: the photo as it was, both times.
        if (!row.instruction) agent->picks = {{1, {}}, {1, {}}};
        agent->picks.push_back({2, {}});
        agent->picks.push_back({1, {}});
        AgentAssistant::setDefaultFactory([agent](QString&) -> PhotoAgentPtr { return agent; });
        ExpertOptions options;
        options.useAI = true;
        options.aiInstruction = row.instruction;
        library->batchExpert({path}, options);
        const BatchJobPtr job = library->job();
        ASSERT_TRUE(job);
        ASSERT_TRUE(QTest::qWaitFor([&] { return job->finished(); }, kWait));
        const std::optional<Adjustments> done = book.load(path);
        ASSERT_TRUE(done && done->expertNote);
        EXPECT_TRUE(done->expertNote->contains(QStringLiteral(" AI: "))) << done->expertNote->toStdString();
        EXPECT_EQ(done->skinEven, person.skinEven);
        EXPECT_EQ(done->retouch, person.retouch);
        EXPECT_EQ(done->portrait, person.portrait);
        EXPECT_EQ(done->restore, person.restore);
        EXPECT_TRUE(sameList(done->layers, person.layers));
        EXPECT_TRUE(sameList(done->heals, person.heals));
        EXPECT_EQ(done->lens, person.lens);
        EXPECT_EQ(done->backdrop, person.backdrop);
    }
}
