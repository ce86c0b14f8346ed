/*
 * Fills a menu with mark commands that act on whichever library is current when an item is
 * triggered. The constructor builds the items once, leaving the label items without text;
 * refresh() then writes their titles, the check mark and the enabled state. It runs at the end of
 * construction, when either menu is about to show and when label names change. The object is a
 * child of the menu and lives as long as it.
 */
#include "ui/library/MarkCommands.h"

#include <QAction>
#include <QMenu>

#include "core/Localization.h"
#include "model/library/LabelNames.h"
#include "model/library/LibraryModel.h"

namespace qf::ui {

namespace {
// "&" in a title is a mnemonic mark; a user's meaning may hold a real one.
QString menuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
}  // namespace

MarkCommands::MarkCommands(QMenu* menu, std::function<LibraryModel*()> library)
    : QObject(menu), library_(std::move(library)) {
    // Wraps a command so that the library is asked for at the moment of the click. Keeping the
    // pointer from construction would act on the wrong tab later; with no tab the command does
    // nothing.
    auto act = [this](auto&& run) {
        return [this, run] {
            if (LibraryModel* lib = library_()) run(*lib);
        };
    };
    menu->addAction(qfTr("Đánh cờ chọn  (P)"), this, act([](LibraryModel& l) { l.setFlag(PhotoFlag::picked, false); }));
    menu->addAction(qfTr("Đánh cờ loại  (X)"), this, act([](LibraryModel& l) { l.setFlag(PhotoFlag::rejected, false); }));
    menu->addAction(qfTr("Bỏ cờ  (U)"), this, act([](LibraryModel& l) { l.setFlag(std::nullopt, false); }));
    labels_ = menu->addMenu(qfTr("Nhãn màu"));
    for (ColorLabel c : allCases<ColorLabel>()) {
        QAction* a = labels_->addAction(QString(), this, act([c](LibraryModel& l) { l.toggleLabel(c); }));
        // Ties the item to its label for refresh(). The separator and the items below it carry no
        // data, which is how refresh() knows to skip them.
        a->setData(int(c));
    }
    labels_->addSeparator();
    labels_->addAction(qfTr("Bỏ nhãn"), this, act([](LibraryModel& l) { l.clearLabel(); }));
    labels_->addAction(qfTr("Đặt tên cho nhãn màu…"), this, act([](LibraryModel& l) {
                           l.setShowGrid(true);
                           l.setShowLabelNames(true);
                       }));
    autoAdvance_ = menu->addAction(qfTr("Tự sang ảnh kế tiếp sau P / X"));
    autoAdvance_->setCheckable(true);
    // Uses triggered, not toggled: the setChecked() in refresh() emits toggled, which would write
    // the setting back and flip it.
    connect(autoAdvance_, &QAction::triggered, this, act([](LibraryModel& l) { l.setAutoAdvance(!l.autoAdvance()); }));
    trash_ = menu->addAction(qfTr("Đưa ảnh bị loại vào Thùng rác…"), this,
                             act([](LibraryModel& l) { l.trashRejectedAfterAsking(); }));
    connect(menu, &QMenu::aboutToShow, this, &MarkCommands::refresh);
    connect(labels_, &QMenu::aboutToShow, this, &MarkCommands::refresh);
    connect(&LabelNames::shared(), &LabelNames::namesChanged, this, &MarkCommands::refresh);
    refresh();
}

void MarkCommands::refresh() {
    for (QAction* a : labels_->actions()) {
        if (!a->data().isValid()) continue;
        const auto c = ColorLabel(a->data().toInt());
        const std::optional<int> digit = shortcutDigit(c);
        // A label titled "A&B" with digit 6 becomes "A&&B  (6)", which the menu shows as "A&B
        // (6)"; a label without a digit gets its title alone.
        a->setText(menuText(title(c)) + (digit ? QStringLiteral("  (%1)").arg(*digit) : QString()));
    }
    LibraryModel* lib = library_();
    autoAdvance_->setChecked(lib && lib->autoAdvance());
    bool anyRejected = false;
    if (lib)
        for (PhotoFlag f : lib->flags()) anyRejected = anyRejected || f == PhotoFlag::rejected;
    trash_->setEnabled(anyRejected);
}

}  // namespace qf::ui
