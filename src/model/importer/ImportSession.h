#pragma once
// The state of one showing of the import dialog: the options being edited,
// the source, what its scan found, which photos are marked and which count as
// new, and the run once it started.
//
// Main thread only. Scans and new-photo re-checks run on the global queue
// with values taken when they start; each carries a generation and only the
// newest one's result is applied, so a late, older answer never overwrites a
// newer one. Re-checks wait 250 ms after the last change that asks for one,
// so typing an event name runs one check, not one per key. A session that is
// gone receives nothing.
//
// Settings are stored at two moments: when the import starts and when the
// session ends.
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "model/importer/ImportSettings.h"
#include "model/importer/Importer.h"

namespace qf {

class ImportLog;
class ImportRun;
class Settings;

class ImportSession : public QObject {
    Q_OBJECT
public:
    static constexpr int recheckDelayMs = 250;

    // Reads the saved settings from `store`. Both must outlive the session.
    ImportSession(ImportLog& log, Settings& store, QObject* parent = nullptr);
    // Stores the settings; a run still copying is stopped after its photo in progress.
    ~ImportSession() override;

    const ImportSettings& settings() const { return settings_; }
    // Any change to the options. A change of the destination, event, day
    // folders or renaming re-checks which photos are new; a change of the
    // subfolder switch scans the source again.
    void updateSettings(const std::function<void(ImportSettings&)>& change);

    const std::optional<QString>& source() const { return source_; }
    const QList<Importer::Item>& items() const { return items_; }
    const QSet<QString>& chosen() const { return chosen_; }
    const QSet<QString>& fresh() const { return fresh_; }
    bool scanning() const { return scanning_; }
    const std::shared_ptr<ImportRun>& run() const { return run_; }
    QList<Importer::Item> chosenItems() const;

    // Makes `folder` the source and scans it in the background.
    void choose(const QString& folder);
    // Asks for a re-check of the new photos in 250 ms (later asks postpone it).
    void refreshFresh();

    void toggle(const QString& url);
    void chooseAll();
    void chooseNone();
    void chooseFresh();

    // Starts the import of the marked photos, once: nothing while a scan runs,
    // with nothing marked, or when a run exists already.
    bool canStart() const;
    std::shared_ptr<ImportRun> start();

    // The line under the source: "Đang đọc ảnh…", the summary of the scan,
    // "Không thấy ảnh nào ở đây.", or nothing without a source.
    QString summary() const;
    // The store path the first marked photo (else the first photo) will get,
    // from the importer's own naming; nothing without photos.
    std::optional<QString> examplePath() const;
    // "%.0f MB, %.0f MB/s" of the run; the speed stops at the run's end.
    QString speedText() const;
    // The moment the run was seen ending.
    const std::optional<QDateTime>& finishedAt() const { return finishedAt_; }

    // True the first time only: the follow-up of a run happens once.
    bool takeFollowUp();
    bool followedUp() const { return followedUp_; }

signals:
    void settingsChanged();
    void sourceChanged();
    void itemsChanged();   // items, fresh or scanning
    void chosenChanged();
    void runChanged();     // the run appeared or changed

private:
    void recheckNow();

    ImportLog& log_;
    Settings& store_;
    ImportSettings settings_;
    std::optional<QString> source_;
    QList<Importer::Item> items_;
    QSet<QString> chosen_;
    QSet<QString> fresh_;
    bool scanning_ = false;
    std::shared_ptr<ImportRun> run_;
    std::optional<QDateTime> finishedAt_;
    bool followedUp_ = false;
    std::uint64_t scanGeneration_ = 0;
    std::uint64_t recheckGeneration_ = 0;
    QTimer recheckTimer_;
};

}  // namespace qf
