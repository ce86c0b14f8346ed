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

bool clashes(const QList<UserPreset>& presets, const QString& name, const QString& file) {
    return std::any_of(presets.begin(), presets.end(), [&](const UserPreset& p) {
        return p.name == name && (!p.importedFrom || *p.importedFrom != file);
    });
}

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
    for (const QString& file : found) {
        Imported record;
        try {
            record = read(file);
        } catch (const Failure& failure) {
            failed.push_back(failure.fileName);
            continue;
        }
        skipped.insert(record.skipped.begin(), record.skipped.end());

        QString name = record.name;
        for (int n = 2; clashes(presets, name, file); ++n) name = record.name + QStringLiteral(" (%1)").arg(n);

        UserPreset fresh{QUuid::createUuid(), name, record.adjustments};
        fresh.adaptive = true;
        fresh.importedFrom = file;
        fresh.groups = rawGroups(record.groups);
        if (record.group)
            fresh.category = record.group;
        else if (const auto it = categories.constFind(file); it != categories.cend())
            fresh.category = *it;

        const auto same = std::find_if(presets.begin(), presets.end(),
                                       [&](const UserPreset& p) { return p.importedFrom == file; });
        if (same != presets.end()) {
            same->adjustments = fresh.adjustments;
            same->groups = fresh.groups;
            same->reference.reset();
            same->ai.reset();
            same->adaptive = true;
            if (!same->category) same->category = fresh.category;
        } else {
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
