#include "ui/library/ThumbCellMenu.h"

#include <QMenu>

#include "core/Localization.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "ui/common/Icons.h"

namespace qf::ui {

QMenu* makeThumbCellMenu(LibraryModel& library, const QString& path, QWidget* parent) {
    auto* menu = new QMenu(parent);
    LibraryModel* lib = &library;
    menu->addAction(symbolIcon(QStringLiteral("square.and.arrow.up")), qfTr("Xuất ảnh này…"),
                    [lib, path] { lib->exportOne(path); });
    // The export takes the selected photos the grid shows; so does the count.
    qsizetype shownSelected = 0;
    for (const QString& p : library.visiblePaths())
        if (library.selection().contains(p)) ++shownSelected;
    if (library.selection().contains(path) && shownSelected >= 2)
        menu->addAction(symbolIcon(QStringLiteral("square.and.arrow.up.on.square")),
                        qfTr("Xuất %n ảnh đang chọn…", nullptr, int(shownSelected)),
                        [lib] { lib->batchExportPanel(); });
    const qsizetype others = library.selection().size() - (library.selection().contains(path) ? 1 : 0);
    if (library.selection().size() >= 2 && library.editor().source() && library.editor().photoPath() == path)
        menu->addAction(symbolIcon(QStringLiteral("rectangle.on.rectangle.angled")),
                        qfTr("Khớp %n ảnh đang chọn theo ảnh này", nullptr, int(others)),
                        [lib] { lib->matchToOpenPhoto(); });
    menu->addAction(symbolIcon(QStringLiteral("person.crop.rectangle.stack")), qfTr("Tìm ảnh có người trong ảnh này…"),
                    [lib, path] { lib->setPersonPick(PersonPick{path}); });
    menu->addSeparator();
    menu->addAction(symbolIcon(QStringLiteral("folder")), qfTr("Hiện trong thư mục"), [lib, path] { lib->reveal(path); });
    return menu;
}

}  // namespace qf::ui
