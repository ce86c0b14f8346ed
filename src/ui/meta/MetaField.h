#pragma once
// One labelled entry of a PhotoMeta text field: the label and its hint, a
// line edit (or a wrapping box 1–6 lines tall for fields of several lines),
// the "mixed values" placeholder of the batch sheet, and for the archive date
// a warning while the text is not a date the IPTC rule accepts. It stores
// nothing: every edit is handed on at once through `edited`, and setText()
// from the host leaves the text and caret alone when they already agree (so
// a write echoed back never disturbs typing).
#include <QWidget>

#include "recipe/PhotoMeta.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qf::ui {

class MetaField : public QWidget {
    Q_OBJECT
public:
    MetaField(const MetaFieldInfo& info, QWidget* parent = nullptr);

    const MetaFieldInfo& info() const { return info_; }
    QString text() const;
    void setText(const QString& text);
    void setMixed(bool mixed);
    bool isMixed() const { return mixed_; }
    // The editing widget (a QLineEdit or a QPlainTextEdit).
    QWidget* editor() const;
    QLabel* dateWarning() const { return warning_; }

signals:
    void edited(const QString& text);

private:
    void textChanged();
    void fitHeight();

    MetaFieldInfo info_;
    bool mixed_ = false;
    bool filling_ = false;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    QLabel* warning_ = nullptr;
};

// The placeholder of a field whose photos hold different values.
QString mixedPlaceholder();

}  // namespace qf::ui
