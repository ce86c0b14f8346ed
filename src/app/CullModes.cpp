/*
 * Measures photos, or finds faces in them, on a small worker queue, then orders and prints the
 * results on the calling thread. Workers store into containers guarded by a mutex, and these are
 * read only once concurrently has returned. Since workers finish in an arbitrary order, the
 * printed order comes from a stable sort afterwards. A photo that cannot be used does not stop the
 * run: culling prints a failure line for it, and the face search lists it with no faces.
 */
#include "app/CullModes.h"

#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>

#include "app/HeadlessModes.h"
#include "core/DispatchQueue.h"
#include "core/Localization.h"
#include "engine/analysis/FaceSearch.h"

namespace qf::headless {

namespace {

// At most four photos decoded at once, whatever the core count.
constexpr int parallelPhotos = 4;


// As printed: a name may hold escapes or line breaks that would break the
// one-line-per-photo output.
QString nameOf(const std::filesystem::path& p) {
    return terminalText(QString::fromStdString(p.filename().string()).normalized(QString::NormalizationForm_C));
}

// Runs body(i) for every index, at most four at once; returns when all ended.
template <typename Body>
void concurrently(qsizetype count, Body body) {
    // The tasks hold body by reference, so waitIdle has to come before the return; without it they
    // could call an object that no longer exists.
    DispatchQueue queue("quillframe.headless", parallelPhotos);
    for (qsizetype i = 0; i < count; ++i) queue.async([&body, i] { body(i); });
    queue.waitIdle();
}

// Accepts the text only when all of it is an integer: "2" gives 2 and "-1" gives -1, which
// runFaces then refuses as out of range, while "2x", "+2", " 2" or a number too large for long
// long give no value.
std::optional<long long> faceNumber(const QString& text) {
    const std::string s = text.toStdString();
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

QString distanceText(float d) {
    if (std::isinf(d)) return QStringLiteral("inf");
    return QString::asprintf("%.3f", double(d));
}

}  // namespace

std::string cullLine(const CullMeasure& m, const CullInfo& v) {
    QStringList labels;
    for (CullInfo::Flag f : v.flags) labels << CullInfo::label(f);
    // The constData() pointers lead into temporaries that live until the end of this statement, so
    // they must be made inside the asprintf call itself. An absent face sharpness or quality
    // prints as "-", which keeps it apart from a measured 0.
    const QString line = QString::asprintf(
        "%s g%d/%d%s score %.0f faces %d/%d closed %d fsharp %s sharp %.0f q %s p50 %.2f hi %.3f lo %.3f | %s",
        nameOf(m.url).toUtf8().constData(), int(v.group), int(v.groupSize), v.best ? "*" : " ", v.score,
        int(m.judgedFaces), int(m.faces), int(m.closedEyes),
        m.faceSharpness ? QString::asprintf("%.0f", *m.faceSharpness).toUtf8().constData() : "-", m.sharpness,
        m.faceQuality ? QString::asprintf("%.2f", *m.faceQuality).toUtf8().constData() : "-", m.p50, m.clipHigh,
        m.clipLow, labels.join(QLatin1Char(',')).toUtf8().constData());
    return line.toStdString();
}

int runCull(const QStringList& arguments) {
    QElapsedTimer clock;
    clock.start();
    // One slot per argument, so a result keeps its command-line position whichever worker ends
    // first; an empty slot marks a failed photo.
    std::vector<std::optional<CullMeasure>> results(std::size_t(arguments.size()));
    std::mutex lock;
    concurrently(arguments.size(), [&](qsizetype i) {
        std::optional<CullMeasure> m = Culling::measure(pathArgument(arguments, i));
        std::lock_guard guard(lock);
        results[std::size_t(i)] = std::move(m);
    });
    std::vector<CullMeasure> measured;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (auto& s = results[std::size_t(i)])
            measured.push_back(std::move(*s));
        else  // never skipped without a word
            printLine(nameOf(pathArgument(arguments, i)) + QStringLiteral(": failed: ") +
                      photoFailure(pathArgument(arguments, i)));
    }
    // The verdicts are made from the whole set at once and looked up by path, so the sort that
    // follows does not disturb the pairing.
    const auto verdicts = Culling::judge(measured);
    std::stable_sort(measured.begin(), measured.end(),
                     [](const CullMeasure& a, const CullMeasure& b) { return nameOf(a.url) < nameOf(b.url); });
    for (const CullMeasure& m : measured)
        if (auto it = verdicts.find(m.url); it != verdicts.end())
            printLine(QString::fromStdString(cullLine(m, it->second)));
    // Counts measured photos only: five arguments with one failure print "4 photos".
    printLine(QString::asprintf("%d photos in %.1fs", int(measured.size()), double(clock.elapsed()) / 1000.0));
    return 0;
}

int runFaces(const QStringList& arguments) {
    if (arguments.size() < 2) {
        printLine(usageLine("--faces"));
        return 2;
    }
    const std::optional<long long> asked = faceNumber(arguments[1]);
    if (!asked) {
        printLine(fill(qfTr("Số thứ tự khuôn mặt “%@” không đọc được: cần một số nguyên, khuôn mặt đầu tiên là 0."),
                       {terminalText(arguments[1])}));
        return 2;
    }
    std::vector<FaceEntry> reference;
    // Without a preview the list stays empty, so any number is out of range below and the mode
    // prints "faces in ref: 0 []" and returns 1.
    if (auto preview = FaceSearch::preview(pathArgument(arguments, 0))) reference = FaceSearch::faces(*preview);
    const long long number = *asked;
    if (number < 0 || number >= static_cast<long long>(reference.size())) {
        QStringList entries;
        // The vertical centre is printed as 1 - midY, which turns the axis over: 0.70 prints as
        // 0.30.
        for (const FaceEntry& f : reference)
            entries << QStringLiteral("\"") +
                           QString::asprintf("%.2f,%.2f w%.3f", f.box.midX(), 1 - f.box.midY(), f.box.width) +
                           QStringLiteral("\"");
        printLine(
            QStringLiteral("faces in ref: %1 [%2]").arg(reference.size()).arg(entries.join(QStringLiteral(", "))));
        return 1;
    }
    const std::vector<float>& query = reference[std::size_t(number)].print;
    const QStringList photos = arguments.mid(2);
    FacePrints prints;
    std::mutex lock;
    concurrently(photos.size(), [&](qsizetype i) {
        // Indexed in the full list, not in photos: pathArgument uses the original bytes only for a
        // list as long as the native arguments, and the shortened one would get re-encoded text.
        const std::filesystem::path path = pathArgument(arguments, i + 2);
        std::vector<FaceEntry> faces;
        if (auto preview = FaceSearch::preview(path)) faces = FaceSearch::faces(*preview);
        // Taken after the decoding and face search, which would otherwise run one photo at a time.
        std::lock_guard guard(lock);
        prints.insert(QString::fromStdString(path.string()), std::move(faces));
    });
    const FaceDistances scores = FaceSearch::rank(query, prints);
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Row {
        std::filesystem::path path;
        float score;
    };
    std::vector<Row> rows;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const std::filesystem::path path = pathArgument(arguments, i + 2);
        rows.push_back({path, scores.value(QString::fromStdString(path.string()), inf)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.score < b.score; });
    for (const Row& r : rows) {
        const std::vector<FaceEntry> faces = prints.value(QString::fromStdString(r.path.string()));
        // The smallest direct distance from the query to one of the photo's faces, shown beside
        // rank's score; it stays infinite when there are no faces.
        float plain = inf;
        for (const FaceEntry& f : faces) plain = std::min(plain, FaceSearch::distance(query, f.print));
        // Joined, not formatted: a name's own "%1" is text like the rest of it.
        printLine(nameOf(r.path) + u' ' + distanceText(r.score) + QStringLiteral(" plain ") + distanceText(plain) +
                  QStringLiteral(" faces ") + QString::number(faces.size()));
    }
    return 0;
}

}  // namespace qf::headless
