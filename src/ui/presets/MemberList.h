#pragma once
// The photo names of a group under its card (or under the reference card):
// a button that opens and closes the list, then one row per photo with its
// file name and shooting settings. While the run waits for the user, a photo
// that differs from the base carries a switch between the group's refitted
// preset and the preset unchanged. Nothing at all for an empty list.
//
// Whether a list is open lives in the sheet's set of keys, so it survives
// the rebuilding of a card. Main thread only.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QToolButton;

namespace qf {
class PresetBatchRun;
}

namespace qf::ui {

class MemberList : public QWidget {
    Q_OBJECT
public:
    MemberList(PresetBatchRun& run, const QStringList& urls, const QString& key, QSet<QString>& expanded,
               QWidget* parent = nullptr);

    bool isOpen() const { return expanded_.contains(key_); }
    // Null for an empty list.
    QToolButton* toggleButton() const { return toggle_; }
    // The refit switch of the photo, or null when it has none.
    QCheckBox* switchOf(const QString& url) const;
    QWidget* rowsArea() const { return rows_; }

signals:
    // The list opened or closed (the sheet fits its height again).
    void openChanged();

private:
    void showState();

    PresetBatchRun& run_;
    const QString key_;
    QSet<QString>& expanded_;
    qsizetype count_ = 0;
    QToolButton* toggle_ = nullptr;
    QWidget* rows_ = nullptr;
    QList<std::pair<QString, QCheckBox*>> switches_;
};

}  // namespace qf::ui
