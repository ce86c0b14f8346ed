#include "ui/inspector/InfoLine.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/Localization.h"
#include "engine/source/ImageSource.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Theme.h"

namespace qf::ui {

InfoLine::InfoLine(EditorModel& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setFont(theme::monospacedDigitsFont(10));
        l->setTextFormat(Qt::PlainText);
        l->setPalette(pal);
        row->addWidget(l);
        labels_ << l;
    }
    row->addStretch(1);
    badge_ = new QLabel(qfTr("RAW"), this);
    badge_->setFont(theme::font(9, QFont::Bold));
    badge_->setStyleSheet(QStringLiteral("QLabel { color: rgba(230,230,230,140); border: 1px solid rgba(230,230,230,140);"
                                         " border-radius: 3px; padding: 1px 4px; }"));
    row->addWidget(badge_);
    // One line high even while its items are hidden, so the column below does not jump.
    setMinimumHeight(labels_[0]->fontMetrics().height());
    connect(&editor_, &EditorModel::sourceChanged, this, &InfoLine::refresh);
    // When the loading ends the editor still holds the previous photo until,
    // right after, the new one is installed; a photo that failed to open
    // leaves the previous one in place. Looked at again once that has run.
    connect(&editor_, &EditorModel::isLoadingChanged, this, [this] {
        if (editor_.isLoading())
            refresh();
        else
            QMetaObject::invokeMethod(this, &InfoLine::refresh, Qt::QueuedConnection);
    });
    refresh();
}

void InfoLine::refresh() {
    const auto& source = editor_.source();
    setVisible(source != nullptr);
    if (!source) return;
    // The source is still the previous photo's while the next one opens: its
    // figures under the next photo's empty histogram would be taken for the
    // next one's. The row keeps its place, empty.
    if (editor_.isLoading()) {
        for (QLabel* l : labels_) l->hide();
        badge_->hide();
        return;
    }
    const PhotoInfo& info = source->info();
    // A value of zero is the camera saying it does not know (no lens contacts,
    // a scanner, a made-up DNG): left out like a missing one, never "ISO 0".
    auto known = [](const std::optional<QString>& text, std::optional<double> value) {
        return value && *value <= 0 ? std::nullopt : text;
    };
    const std::optional<double> iso = info.isoValue ? std::optional<double>(double(*info.isoValue)) : std::nullopt;
    const std::optional<QString> texts[] = {known(info.iso, iso), known(info.focal, info.focalMM),
                                            known(info.aperture, info.fNumber), info.shutter};
    for (int i = 0; i < 4; ++i) {
        labels_[i]->setText(texts[i].value_or(QString()));
        labels_[i]->setVisible(texts[i].has_value());
    }
    badge_->setVisible(source->isRAW());
}

QStringList InfoLine::items() const {
    QStringList out;
    if (!editor_.source()) return out;
    for (QLabel* l : labels_)
        if (!l->isHidden()) out << l->text();
    if (!badge_->isHidden()) out << badge_->text();
    return out;
}

}  // namespace qf::ui
