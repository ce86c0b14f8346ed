#include "engine/presets/PresetListImport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <set>

#include "core/Localization.h"
#include "engine/presets/PresetImport.h"

namespace qf::PresetImport {

namespace {

QString standardized(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The category of files found inside a chosen folder: that folder's name for
// its own files, the name of the sub-folder holding the others.
QHash<QString, QString> folderNames(const QStringList& paths) {
    QHash<QString, QString> names;
    for (const QString& chosen : paths) {
        const QFileInfo info(chosen);
        if (!info.isDir()) continue;
        const QString folder = standardized(chosen);
        for (const QString& file : files({chosen})) {
            const QString parent = QFileInfo(standardized(file)).path();
            names.insert(file, parent == folder ? QFileInfo(folder).fileName() : QFileInfo(parent).fileName());
        }
    }
    return names;
}

QString numbered(const QString& base, int n) { return base + QStringLiteral(" (%1)").arg(n); }

// The names in the list and the files they came from, so that finding a
// free name costs the same however many presets share it (thousands of
// presets of one name would otherwise rescan the list for every number).
// A name clashes when a preset not imported from the same file has it.
class NameIndex {
public:
    explicit NameIndex(const QList<UserPreset>& presets) {
        for (qsizetype i = 0; i < presets.size(); ++i) add(presets[i], i);
    }

    void add(const UserPreset& p, qsizetype index) {
        ++count_[p.name];
        if (!p.importedFrom) return;
        ++fromFile_[{p.name, *p.importedFrom}];
        owned_[*p.importedFrom].push_back(p.name);
        if (!firstFrom_.contains(*p.importedFrom)) firstFrom_.insert(*p.importedFrom, index);
    }

    // The first preset imported from the file, or -1.
    qsizetype importedFrom(const QString& file) const { return firstFrom_.value(file, -1); }

    // The name itself when free, else the name with the lowest number from 2
    // on that is free for this file.
    QString freeName(const QString& base, const QString& file) {
        if (!clashes(base, file)) return base;
        // Names are only ever added, so the lowest number no preset has only grows.
        int& unused = lowestUnused_[base];
        unused = std::max(unused, 2);
        while (count_.value(numbered(base, unused)) > 0) ++unused;
        int best = unused;
        // A lower number whose presets all came from this very file is free too.
        for (const QString& mine : owned_.value(file)) {
            if (!mine.startsWith(base + QStringLiteral(" (")) || !mine.endsWith(u')')) continue;
            bool whole = false;
            const int n = QStringView(mine).mid(base.size() + 2, mine.size() - base.size() - 3).toInt(&whole);
            if (whole && n >= 2 && n < best && numbered(base, n) == mine && !clashes(mine, file)) best = n;
        }
        return numbered(base, best);
    }

private:
    bool clashes(const QString& name, const QString& file) const {
        return count_.value(name) > fromFile_.value({name, file});
    }

    QHash<QString, int> count_;
    QHash<QPair<QString, QString>, int> fromFile_;
    QHash<QString, QStringList> owned_;
    QHash<QString, qsizetype> firstFrom_;
    QHash<QString, int> lowestUnused_;
};

QStringList rawGroups(const SettingsGroups& groups) {
    QStringList out;
    for (SettingsGroup g : groups) out.push_back(QString::fromUtf8(rawValue(g)));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

ListOutcome intoList(QList<UserPreset> presets, const QStringList& paths) {
    ListOutcome out;
    const QHash<QString, QString> categories = folderNames(paths);
    const QStringList found = files(paths);
    if (found.isEmpty()) {
        out.presets = std::move(presets);
        out.status = qfTr("Không thấy tệp preset (.xmp, .lrtemplate) nào.");
        return out;
    }
    out.foundFiles = true;

    QStringList namesRead, failed;
    std::set<QString> skipped;
    NameIndex names(presets);
    for (const QString& file : found) {
        Imported record;
        try {
            record = read(file);
        } catch (const Failure& failure) {
            failed.push_back(failure.fileName);
            continue;
        }
        skipped.insert(record.skipped.begin(), record.skipped.end());

        const QString name = names.freeName(record.name, file);

        UserPreset fresh{QUuid::createUuid(), name, record.adjustments};
        fresh.adaptive = true;
        fresh.importedFrom = file;
        fresh.groups = rawGroups(record.groups);
        if (record.group)
            fresh.category = record.group;
        else if (const auto it = categories.constFind(file); it != categories.cend())
            fresh.category = *it;

        if (const qsizetype at = names.importedFrom(file); at >= 0) {
            UserPreset* same = &presets[at];
            same->adjustments = fresh.adjustments;
            same->groups = fresh.groups;
            same->reference.reset();
            same->ai.reset();
            same->adaptive = true;
            if (!same->category) same->category = fresh.category;
        } else {
            names.add(fresh, presets.size());
            presets.push_back(std::move(fresh));
        }
        namesRead.push_back(name);
    }

    QString status = namesRead.size() == 1
                         ? fill(qfTr("Đã thêm preset “%@”."), {namesRead.front()})
                         : fill(qfTr("Đã thêm %lld preset."), {formatInteger(namesRead.size())});
    if (!failed.isEmpty()) {
        status += qfTr(" Không đọc được: ") + failed.mid(0, 5).join(QStringLiteral(", "));
        if (failed.size() > 5) status += u'…';
        status += u'.';
    }
    if (!skipped.empty()) {
        QStringList notes(skipped.begin(), skipped.end());
        status += qfTr(" Bỏ qua: ") + notes.join(QStringLiteral("; ")) + u'.';
    }
    out.presets = std::move(presets);
    out.status = std::move(status);
    return out;
}

}  // namespace qf::PresetImport
