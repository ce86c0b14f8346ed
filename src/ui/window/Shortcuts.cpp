/*
 * Holds the shortcut table as display text and lays it out in a window-modal sheet. The sheet
 * builds the table once, in its constructor, measures every key text to find one shared key
 * column, then fills a scrolling grid with a cell per group. Nothing here binds a key: an entry
 * must be kept in step by hand with the code that handles it, such as KeyRouter::route for the
 * single letters.
 */
#include "ui/window/Shortcuts.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/Localization.h"
#include "ui/common/SheetFit.h"
#include "ui/common/ShortcutText.h"
#include "ui/common/Theme.h"

namespace qf::ui {

QList<ShortcutGroup> shortcutGroups() {
    // The descriptions reach qfTr as a variable, which text extraction cannot follow; QT_TR_NOOP
    // marks each literal for it, and the lookup happens here on every call. Key texts stay as
    // glyphs and are turned into the platform's names only when the sheet shows them.
    auto item = [](const char* keys, const char* what) { return ShortcutItem{QString::fromUtf8(keys), qfTr(what)}; };
    return {
        {qfTr("Xem và di chuyển"),
         {item("G", QT_TR_NOOP("Lưới ảnh (thư viện)")), item("E  /  D", QT_TR_NOOP("Sửa ảnh đang chọn")), item("← →", QT_TR_NOOP("Ảnh trước / ảnh sau")),
          item("Z", QT_TR_NOOP("Phóng 100% / vừa khung")), item("⌘+  ⌘−  ⌘0  ⌘1", QT_TR_NOOP("Phóng to, thu nhỏ, vừa khung, 100%")),
          item("\\", QT_TR_NOOP("Xem nhanh ảnh gốc")), item("Y  /  ⇧Y", QT_TR_NOOP("So sánh trước/sau: chia đôi / cạnh nhau")),
          item("F", QT_TR_NOOP("Toàn màn hình")), item("Tab", QT_TR_NOOP("Ẩn/hiện cột chỉnh sửa")),
          item("⇧Tab", QT_TR_NOOP("Ẩn/hiện mọi khung (chỉ còn ảnh)")), item("⌃⌘S", QT_TR_NOOP("Ẩn/hiện khung thư mục")),
          item("⌥⌘1 … ⌥⌘5", QT_TR_NOOP("Thẻ Cơ bản, Chân dung, AI, Sửa ảnh, Thông tin"))}},
        {qfTr("Đánh dấu ảnh"),
         {item("1 … 5  /  0", QT_TR_NOOP("Chấm sao / bỏ sao")), item("P  /  X  /  U", QT_TR_NOOP("Cờ chọn / loại / bỏ cờ")),
          item("6  7  8  9", QT_TR_NOOP("Nhãn đỏ, vàng, xanh lá, xanh dương")), item("⌘F", QT_TR_NOOP("Tìm ảnh (tên, chú thích, từ khóa)")),
          item("⌥⌘A  /  ⌘D", QT_TR_NOOP("Chọn tất cả / bỏ chọn")), item("⌥⌘I", QT_TR_NOOP("Thông tin cho các ảnh đang chọn")),
          item("⌘K", QT_TR_NOOP("Mở Thông tin ảnh (từ khóa)"))}},
        {qfTr("Chỉnh ảnh"),
         {item("R", QT_TR_NOOP("Cắt và nắn thẳng (Return / Esc để xong)")), item("⇧⌘L", QT_TR_NOOP("Nắn thẳng tự động")),
          item("⌘[  /  ⌘]", QT_TR_NOOP("Xoay trái / phải 90°")), item("W", QT_TR_NOOP("Chọn điểm trắng")), item("⇧⌘U", QT_TR_NOOP("Chỉnh tự động")),
          item("⇧⌘I", QT_TR_NOOP("Phân tích bằng AI")), item("⌥⌘P", QT_TR_NOOP("Chân dung tự động")),
          item("J", QT_TR_NOOP("Hiện vùng cháy sáng / quá tối")), item("⇧⌘R", QT_TR_NOOP("Đặt lại mọi chỉnh sửa"))}},
        {qfTr("Cọ và vùng chỉnh"),
         {item("K", QT_TR_NOOP("Thêm lớp cọ vẽ")), item("M  /  ⇧M", QT_TR_NOOP("Thêm dải chuyển / vùng tròn")), item("Q", QT_TR_NOOP("Bật/tắt cọ xóa vết")),
          item("[  /  ]", QT_TR_NOOP("Cọ nhỏ hơn / lớn hơn")), item("O", QT_TR_NOOP("Hiện/ẩn vùng đang chỉnh")),
          item("Esc", QT_TR_NOOP("Thoát chế độ đang bật (cọ, so sánh, chọn áo…)"))}},
        {qfTr("Lịch sử"),
         {item("⌘Z  /  ⇧⌘Z", QT_TR_NOOP("Hoàn tác / làm lại")), item("⇧⌘N", QT_TR_NOOP("Lưu bản chụp nhanh")),
          item("⇧⌘C  /  ⇧⌘V", QT_TR_NOOP("Chép / dán chỉnh sửa"))}},
        {qfTr("Tệp và dự án"),
         {item("⌘O  /  ⇧⌘O", QT_TR_NOOP("Mở ảnh hoặc thư mục / mở dự án")), item("⌃⌘I", QT_TR_NOOP("Nhập ảnh từ thẻ nhớ")),
          item("⌘T  /  ⌘W", QT_TR_NOOP("Dự án mới / đóng dự án")), item("⌃Tab  /  ⌃⇧Tab", QT_TR_NOOP("Dự án sau / dự án trước")), item("⌘S  /  ⇧⌘S", QT_TR_NOOP("Lưu dự án / lưu thành")),
          item("⌘E  /  ⇧⌘E", QT_TR_NOOP("Xuất ảnh / xuất các ảnh đang chọn")), item("⌘/", QT_TR_NOOP("Bảng phím tắt này"))}},
    };
}

ShortcutsSheet::ShortcutsSheet(QWidget* parent) : QDialog(parent) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qfTr("Phím tắt"));
    setFixedSize(760, 560);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(qfTr("Phím tắt"), this);
    title->setFont(theme::font(17, QFont::Bold));
    header->addWidget(title);
    header->addStretch(1);
    auto* close = new QPushButton(qfTr("Đóng"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return would then close
    // the sheet.
    close->setAutoDefault(false);
    // Going through reject makes the dialog emit finished, the signal on which MainWindow lowers
    // the manager's flag.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);  // Escape rejects too
    header->addWidget(close);
    col->addLayout(header);
    auto* note = new QLabel(qfTr("Phím một chữ chỉ có tác dụng khi không gõ trong ô chữ."), this);
    note->setFont(theme::font(11));
    // A copy with only the text colour changed; the group headings below use it as well.
    QPalette pal = note->palette();
    pal.setColor(QPalette::WindowText, theme::secondaryText());
    note->setPalette(pal);
    col->addWidget(note);

    auto* scroll = new QScrollArea(this);
    // The grid follows the width of the viewport, so long descriptions wrap instead of running out
    // sideways where no one sees them.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* grid = new QWidget(scroll);
    auto* cells = new QGridLayout(grid);
    cells->setVerticalSpacing(16);
    cells->setHorizontalSpacing(16);
    const QList<ShortcutGroup> groups = shortcutGroups();
    // The key column is as wide as its widest chip (Linux names are longer
    // than the glyphs), at least 120 points: no chip is cut.
    QFont mono = theme::font(11, QFont::Medium);
    // The font has to be settled before the measuring below, as the key labels are drawn with the
    // same one.
    mono.setStyleHint(QFont::Monospace);
    // The 16 added to each text covers the chip's side padding of 6 + 6 and leaves 4 to spare. A
    // text 90 wide needs 106, so the column stays at 120; one 130 wide makes it 146 for all
    // groups.
    int keyColumn = 120;
    for (const ShortcutGroup& group : groups)
        for (const ShortcutItem& item : group.items)
            keyColumn = std::max(keyColumn, QFontMetrics(mono).horizontalAdvance(nativeKeyText(item.keys)) + 16);
    // Groups fill the grid left to right, then down: group 0 lands in row 0, column 0, group 1
    // beside it, and group 5 in row 2, column 1. Reordering the table therefore moves the cells.
    for (int g = 0; g < groups.size(); ++g) {
        auto* cell = new QWidget(grid);
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        auto* heading = new QLabel(groups[g].title, cell);
        heading->setFont(theme::font(12, QFont::DemiBold));
        heading->setPalette(pal);
        stack->addWidget(heading);
        for (const ShortcutItem& item : groups[g].items) {
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            auto* keys = new QLabel(nativeKeyText(item.keys), cell);
            keys->setTextFormat(Qt::PlainText);
            keys->setFont(mono);
            keys->setStyleSheet(
                QStringLiteral("QLabel { background: rgba(255,255,255,20); border-radius: 4px; padding: 2px 6px; }"));
            // The holder has the fixed width, not the label: the chip's background stays as narrow
            // as its text while the descriptions still start on one line down the cell.
            auto* holder = new QWidget(cell);
            holder->setFixedWidth(keyColumn);
            auto* hl = new QHBoxLayout(holder);
            hl->setContentsMargins(0, 0, 0, 0);
            hl->addWidget(keys, 0, Qt::AlignLeft);
            auto* what = new QLabel(item.what, cell);
            what->setFont(theme::font(12));
            what->setWordWrap(true);
            // Top alignment keeps the chip beside the first line when the description wraps.
            row->addWidget(holder, 0, Qt::AlignTop);
            row->addWidget(what, 1);
            stack->addLayout(row);
        }
        // Cells in the same grid row share the taller one's height; the stretch takes the spare
        // room so the shorter group's lines stay together at the top.
        stack->addStretch(1);
        // Filling its cell: a group narrower than its texts would like takes
        // the height of their wrapped lines, so no line is cut.
        cells->addWidget(cell, g / 2, g % 2);
    }
    // Equal stretch aims at two halves. At the full width of 760, the margins leave 720 and the
    // gap 704, so about 352 a column before any scroll bar; a key column of 120 and the spacing of
    // 10 then leave some 222 for the description.
    cells->setColumnStretch(0, 1);
    cells->setColumnStretch(1, 1);
    // Handed over only once its layout is filled; the scroll area owns the grid from here.
    scroll->setWidget(grid);
    col->addWidget(scroll, 1);
    // The close button is in the header; the list of keys gives way on a small screen.
    fitSheetToScreen(this);
}

}  // namespace qf::ui
