/*
 * Assembles the scrolling column and keeps it in step with the editor and the stored tab. Editor
 * signals lead to refresh, which updates the dimming, the histogram, the tab dots and the edited
 * marks of the sections. A change of tab, from the strip or from the settings, goes through
 * buildSections, which replaces the sections and ends in refresh. sections_ and rows_ run in
 * parallel: one index means the same section in both.
 */
#include "ui/inspector/InspectorView.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include "core/Settings.h"
#include "model/editor/EditorModel.h"
#include "ui/common/Theme.h"
#include "ui/controls/HistogramView.h"
#include "ui/inspector/EditedTests.h"
#include "ui/inspector/InfoLine.h"
#include "ui/inspector/InspectorTabs.h"
#include "ui/inspector/PanelSection.h"
#include "ui/inspector/SectionTable.h"

namespace qf::ui {

InspectorView::InspectorView(const PanelContext& context, QWidget* parent)
    : QScrollArea(parent), context_(context), tab_(storedInspectorTab()) {
    setFixedWidth(kWidth);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar always takes its room: a tab short enough to need none would
    // otherwise widen the column, and everything in it would jump sideways.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::grey(0.145));
    setPalette(pal);
    setAutoFillBackground(true);

    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    column_ = new QWidget;
    column_->setPalette(pal);
    column_->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(column_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* header = new QWidget(column_);
    auto* headerCol = new QVBoxLayout(header);
    headerCol->setContentsMargins(12, 12, 12, 12);
    headerCol->setSpacing(6);
    histogram_ = new HistogramView(header);
    info_ = new InfoLine(context.editor, header);
    headerCol->addWidget(histogram_);
    headerCol->addWidget(info_);
    col->addWidget(header);
    tabs_ = new InspectorTabs([this](InspectorTab t) { chooseTab(t); }, column_);
    col->addWidget(tabs_);
    sectionHost_ = new QWidget(column_);
    sectionLayout_ = new QVBoxLayout(sectionHost_);
    sectionLayout_->setContentsMargins(0, 0, 0, 0);
    sectionLayout_->setSpacing(0);
    col->addWidget(sectionHost_);
    col->addSpacing(24);
    // Takes up the spare height, so the sections of a short tab stay at the top instead of
    // spreading out.
    col->addStretch(1);
    setWidget(column_);

    EditorModel& editor = context.editor;
    // The braced list needs one common pointer type, so a signal with other parameters has to be
    // connected separately.
    for (auto signal : {&EditorModel::adjustmentsChanged, &EditorModel::sourceChanged, &EditorModel::histogramChanged,
                        &EditorModel::isLoadingChanged, &EditorModel::snapshotTickChanged, &EditorModel::metaTickChanged})
        connect(&editor, signal, this, &InspectorView::refresh);
    // The menu commands choose tabs by writing the same setting.
    connect(&Settings::shared(), &Settings::changed, this, [this](const QString& key) {
        if (key != QStringLiteral("inspector.tab")) return;
        const InspectorTab stored = storedInspectorTab();
        // A write that leaves the tab as it is must not rebuild, since that would delete and
        // recreate the sections on screen.
        if (stored != tab_) {
            tab_ = stored;
            buildSections();
        }
    });
    buildSections();
}

void InspectorView::chooseTab(InspectorTab tab) {
    storeInspectorTab(tab);
    // The store above comes first. If its change signal is delivered at once, the handler in the
    // constructor has already switched tab_ and built the sections, and this test avoids building
    // them twice.
    if (tab == tab_) return;
    tab_ = tab;
    buildSections();
}

// Finds sections of the chosen tab only; an id belonging to another tab gives null.
PanelSection* InspectorView::section(const QString& id) const {
    for (PanelSection* s : sections_)
        if (s->id() == id) return s;
    return nullptr;
}

void InspectorView::buildSections() {
    // Deleting a section also takes it out of its parent and layout. rows_ is cleared along with
    // sections_ to keep the indexes paired.
    for (PanelSection* s : sections_) delete s;
    sections_.clear();
    rows_.clear();
    EditorModel* editor = &context_.editor;
    for (const InspectorSection* row : sectionsOf(tab_)) {
        std::function<void()> reset;
        // Captures the editor and a copy of the row's function. A row without a reset passes an
        // empty function, which PanelSection tests before calling.
        if (row->reset) reset = [editor, fn = row->reset] { fn(*editor); };
        auto* s = new PanelSection(QString::fromUtf8(row->id), row->title, row->content(context_), std::move(reset),
                                   sectionHost_);
        sectionLayout_->addWidget(s);
        sections_ << s;
        rows_ << row;
    }
    // New sections start out unmarked, so their edited state has to be filled in here.
    refresh();
}

InspectorTabSet InspectorView::editedTabs() const {
    return EditedTests::editedTabs(context_.editor.adjustments(), infoEdited(context_.editor));
}

void InspectorView::refresh() {
    const EditorModel& editor = context_.editor;
    const bool open = editor.source() != nullptr;
    // Acts only on a change of state. Built with no photo, the column is still enabled, so it gets
    // disabled and dimmed; the next refresh finds it disabled with dimming_ set and leaves it
    // alone.
    if (open != column_->isEnabled() || (!open && !dimming_)) {
        column_->setEnabled(open);
        // The effect exists only while dimmed: it would cost a render pass otherwise.
        if (open) {
            // Removing the effect from the widget deletes it, so dimming_ must be cleared with it.
            column_->setGraphicsEffect(nullptr);
            dimming_ = nullptr;
        } else {
            dimming_ = new QGraphicsOpacityEffect(column_);
            dimming_->setOpacity(0.5);
            column_->setGraphicsEffect(dimming_);
        }
    }
    // While the next photo opens, the figures at hand are the previous photo's: none are shown.
    histogram_->setHistogram(editor.isLoading() ? std::optional<Histogram>() : editor.histogram());
    tabs_->display(tab_, editedTabs());
    for (int i = 0; i < sections_.size(); ++i) sections_[i]->setEdited(rows_[i]->isEdited(editor));
}

}  // namespace qf::ui
