/*
 * Builds a tool button whose menu drives culling and the person search through the library model.
 * The actions call into the library, and its change signals lead back to refresh, which works out
 * the button's text and the state of the actions afresh, so no copy of the filter or job is kept
 * here. The person search takes the same path: the action sets a pick, and the pick's change
 * signal makes presentSheet open, replace or close the sheet.
 */
#include "ui/library/CullMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"
#include "ui/common/MenuButton.h"
#include "ui/library/PersonPickSheet.h"

namespace qf::ui {

CullMenu::CullMenu(LibraryModel& library, QWidget* parent) : QToolButton(parent), library_(library) {
    setIcon(symbolIcon(QStringLiteral("sparkle.magnifyingglass")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolTip(qfTr("Lọc ảnh tự động: nhắm mắt, mờ nét, sai sáng, tấm đẹp nhất mỗi loạt; tìm ảnh có một người. Chạy trên "
                    "máy này."));
    auto* menu = new QMenu(this);
    setPopupMenu(this, menu);
    run_ = menu->addAction(symbolIcon(QStringLiteral("sparkle.magnifyingglass")), qfTr("Chạy lọc tự động"), this,
                           [this] { library_.runCulling(); });
    // A disabled action serves as a caption under the run action.
    menu->addAction(qfTr("Tìm ảnh nhắm mắt, mờ nét, sai sáng; chọn tấm đẹp nhất mỗi loạt chụp liên tiếp"))->setEnabled(false);
    menu->addSection(qfTr("Hiện ảnh"));
    auto* group = new QActionGroup(menu);
    for (CullFilter f : {CullFilter::all, CullFilter::good, CullFilter::flagged, CullFilter::best}) {
        // The filter is also stored as the action's data, which refresh compares with the
        // library's filter to place the check mark.
        QAction* a = menu->addAction(label(f), this, [this, f] { library_.setCullFilter(f); });
        a->setCheckable(true);
        a->setData(int(f));
        group->addAction(a);
        filters_ << a;
    }
    menu->addSeparator();
    selectBest_ = menu->addAction(qfTr("Chọn các ảnh tốt nhất"), this, [this] {
        library_.selectBest();
        library_.setShowGrid(true);
    });
    rateBest_ = menu->addAction(qfTr("Chấm 3 sao cho ảnh tốt nhất mỗi loạt"), this, [this] { library_.rateBest(); });
    menu->addSeparator();
    findPerson_ = menu->addAction(symbolIcon(QStringLiteral("person.crop.rectangle.stack")),
                                  qfTr("Tìm ảnh có người trong ảnh đang mở…"), this, [this] {
                                      // The photo is looked up when the action fires, so it is the
                                      // one open at that moment, not at construction.
                                      if (const auto photo = openPhoto()) library_.setPersonPick(PersonPick{*photo});
                                  });
    clearPerson_ = menu->addAction(qfTr("Bỏ lọc theo người"), this, [this] { library_.setPersonFilter(std::nullopt); });
    connect(menu, &QMenu::aboutToShow, this, &CullMenu::refresh);
    for (auto signal : {&LibraryModel::cullChanged, &LibraryModel::cullFilterChanged, &LibraryModel::jobChanged,
                        &LibraryModel::personFilterChanged, &LibraryModel::currentChanged})
        connect(&library_, signal, this, &CullMenu::refresh);
    connect(&library_, &LibraryModel::jobChanged, this, [this] {
        // A job can finish while the library still holds it, so its own finishedChanged is
        // followed as well. UniqueConnection keeps repeated jobChanged signals for one job from
        // stacking up connections.
        if (const BatchJobPtr& job = library_.job())
            connect(job.get(), &BatchJob::finishedChanged, this, &CullMenu::refresh, Qt::UniqueConnection);
    });
    connect(&library_.editor(), &EditorModel::sourceChanged, this, &CullMenu::refresh);
    connect(&library_, &LibraryModel::personPickChanged, this, &CullMenu::presentSheet);
    refresh();
}

// Prefers the photo in the editor and falls back to the library's current one; the result is empty
// when there is neither.
std::optional<QString> CullMenu::openPhoto() const {
    const QString open = library_.editor().photoPath();
    if (!open.isEmpty()) return open;
    return library_.current();
}

void CullMenu::refresh() {
    const CullFilter f = library_.cullFilter();
    setText(f == CullFilter::all ? qfTr("Lọc ảnh") : label(f));
    const BatchJobPtr& job = library_.job();
    // A finished job may still be held by the library, so holding a job is not enough to count as
    // running.
    const bool running = job && !job->finished();
    const bool verdicts = !library_.cull().isEmpty();
    run_->setEnabled(!running);
    for (QAction* a : filters_) {
        a->setEnabled(verdicts);
        a->setChecked(a->data().toInt() == int(f));
    }
    selectBest_->setEnabled(verdicts);
    rateBest_->setEnabled(verdicts);
    findPerson_->setEnabled(openPhoto().has_value() && !running);
    clearPerson_->setVisible(library_.personFilter().has_value());
}

void CullMenu::presentSheet() {
    const std::optional<PersonPick>& pick = library_.personPick();
    // A different pick replaces the sheet with a fresh one.
    if (sheet_ && (!pick || sheet_->photoPath() != pick->url)) {
        // sheet_ is cleared before done, because done emits finished at once and the handler below
        // would otherwise take the sheet for the current one and clear the newer pick.
        PersonPickSheet* old = sheet_;
        sheet_ = nullptr;
        old->done(QDialog::Rejected);
    }
    if (!pick || sheet_) return;
    auto* sheet = new PersonPickSheet(library_, pick->url, window());
    sheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // However it ends, the pick goes with it (unless a newer pick replaced it).
        if (sheet_ == sheet) {
            sheet_ = nullptr;
            library_.setPersonPick(std::nullopt);
        }
    });
    sheet->open();
}

}  // namespace qf::ui
