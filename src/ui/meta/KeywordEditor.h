#pragma once
// The keyword entry of the metadata panel and the batch sheet: the list as
// one comma-separated draft, committed on Return or when the field loses the
// focus. A commit parses the draft (commas, semicolons, line feeds; trimmed;
// repeats ignoring case dropped), hands the list on through `written` only
// when it differs from the host's list, notes the newly added keywords as
// recent, and shows the cleaned list. While the field has the focus, a list
// changed elsewhere leaves the draft alone.
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace qf::ui {

class KeywordEditor : public QWidget {
    Q_OBJECT
public:
    explicit KeywordEditor(QWidget* parent = nullptr);

    QPlainTextEdit* field() const { return field_; }
    QString draft() const;
    // The host's list changed: the draft follows unless the field has the focus.
    void setList(const QStringList& list);
    // What is edited changed (another photo): the draft follows, focus or not.
    void reset(const QStringList& list);
    void setMixed(bool mixed);
    // Commits the draft against the host's list (see above). Safe to call any time.
    void commit();
    // The draft differs from the list it was last filled with or committed to.
    bool hasDraft() const;

signals:
    void written(const QStringList& keywords);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDraft(const QString& text);
    void fitHeight();

    QPlainTextEdit* field_;
    QStringList list_;
    QString filled_;
};

}  // namespace qf::ui
