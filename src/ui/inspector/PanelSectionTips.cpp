/*
 * Holds the long help texts that PanelSection::headerTip looks up by section id and puts before
 * the fold hint. A lambda fills the table during the first call of all; later calls return the
 * same hash without translating again. A language chosen after that first call therefore does not
 * reach these texts.
 */
#include "ui/inspector/PanelSectionTips.h"

#include "core/Localization.h"

namespace qf::ui::PanelSectionTips {

// The first PanelSection built triggers the filling, because its constructor asks for the header's
// tip, so the language must be set before then. The table is a local static: the returned
// reference stays valid between calls, and C++ makes sure that simultaneous first calls fill it
// once.
const QHash<QString, QString>& all() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // The key must equal the id given to PanelSection, letter case included: "faceShape" is
        // found, "faceshape" is not, and that header would show the fold hint alone. The order of
        // entries has no effect, but inserting the same key twice keeps only the later text. This
        // text says that choosing nobody edits everyone, the state SectionResets::people returns
        // to.
        t.insert(QStringLiteral("people"), qfTr("Bấm vào khuôn mặt để chỉ chỉnh người đó (bấm thêm để chọn nhiều người). Không chọn ai thì chỉnh tất cả. Áp cho da, mắt, tóc, khuôn mặt, dáng người, mở mắt."));
        t.insert(QStringLiteral("faceShape"), qfTr("Nắn nhẹ khuôn mặt theo các điểm mặt máy nhận ra: mặt thon, cằm, trán, mũi, miệng, khoảng cách hai mắt."));
        // Each text ends as a full sentence because headerTip adds only a space before the hint,
        // with no punctuation of its own.
        t.insert(QStringLiteral("lens"), qfTr("Sửa lỗi do ống kính: méo hình, tối bốn góc, viền màu lệch ở mép ảnh, viền tím/xanh dọc mép tương phản. Bấm Tự động sửa ống kính để máy đo và đặt sẵn."));
        t.insert(QStringLiteral("history"), qfTr("Từng bước đã chỉnh từ lúc mở ảnh (bấm để quay về), và các bản chụp nhanh có tên để so sánh hoặc áp cho ảnh khác."));
        t.insert(QStringLiteral("meta"), qfTr("Tiêu đề, chú thích, từ khóa, tác giả, bản quyền, nơi chụp… được ghi vào ảnh khi xuất. Có mẫu thông tin, danh sách từ khóa và thông số máy ảnh."));
        t.insert(QStringLiteral("skin"), qfTr("Mịn da, đều màu, xóa mụn, nếp nhăn, tàn nhang, đồi mồi, nám. Máy tự tìm da mặt (và da tay, cổ nếu bật), chừa mắt, môi, gọng kính, tóc. Bấm Chân dung tự động để có mức vừa phải."));
        t.insert(QStringLiteral("eyes"), qfTr("Lòng trắng mắt, mống mắt, lông mày, lông mi, môi; mắt sáng, bớt quầng thâm, mắt to, nhìn thẳng vào máy ảnh, giảm lóa trên kính, trắng răng, đổi màu mắt, và mở mắt cho người lỡ nhắm (lấy từ tấm chụp liền kề)."));
        t.insert(QStringLiteral("hair"), qfTr("Làm tóc đen (che tóc bạc) hoặc nhuộm màu khác; máy tự tìm tóc quanh đầu mỗi người."));
        t.insert(QStringLiteral("clothes"), qfTr("Bấm Chọn quần áo rồi bấm lên chiếc áo trên ảnh để đổi màu cả mảnh vải; chỉnh Độ lan nếu chọn thiếu hoặc lan sang chỗ khác."));
        t.insert(QStringLiteral("shape"), qfTr("Thon mũi, gọn bụng, thu gọn người bằng cách nắn nhẹ ảnh theo khuôn mặt và dáng người."));
        t.insert(QStringLiteral("restore"), qfTr("Cho ảnh in cũ được scan: lấy lại màu phai, bỏ ố vàng, xóa vết xước và bụi."));
        t.insert(QStringLiteral("agent"), qfTr("Gõ yêu cầu bằng lời (ví dụ: sáng mặt người, ấm hơn) rồi bấm Gửi; AI tự chỉnh, xem lại và giải thích. Để trống để AI chỉnh như chuyên gia."));
        // The shortcut is typed into the text, not read from the command it belongs to, so a
        // changed shortcut needs a change here too. The same goes for R under "geometry", ⌘Z under
        // "heal" and W under "wb". This "ai" is a section id; the help of the tab with the same
        // raw text comes from tip.
        t.insert(QStringLiteral("ai"), qfTr("Bấm Sửa tự động (⇧⌘U) để máy tự sửa sáng tối, màu; xem điểm và nhận xét về ảnh; bấm một ô Phong cách để áp phong cách."));
        t.insert(QStringLiteral("preset"), qfTr("Áp preset đã lưu hoặc preset Lightroom đã nhập (Thêm…). Preset nhập được tự cân sáng tối, cân bằng trắng cho từng ảnh; có thể tắt/bật hoặc gỡ."));
        t.insert(QStringLiteral("geometry"), qfTr("Cắt khung theo tỉ lệ, nắn thẳng (tự động hoặc kéo thước), xoay 90°, lật gương, chỉnh phối cảnh cho tường, cột bị chụm. Phím R để bật cắt khung."));
        // Covers the two separate edits, people and background, that SectionResets::local clears
        // together.
        t.insert(QStringLiteral("local"), qfTr("AI tự tách người và nền. Chọn Người hoặc Nền rồi kéo thanh trượt để chỉnh riêng phần đó, ví dụ làm sáng người mà không đổi nền."));
        t.insert(QStringLiteral("backdrop"), qfTr("AI tách người hoặc vật nổi bật khỏi nền, rồi thay bằng nền trong suốt, một màu, nền cũ làm mờ hoặc ảnh khác. Xuất PNG/TIFF để giữ nền trong suốt."));
        t.insert(QStringLiteral("heal"), qfTr("Bật cọ xóa rồi tô kín vật cần xóa (bụi, dây điện, chân micro…); nhả chuột là máy lấp bằng vùng xung quanh. ⌘Z để hoàn tác."));
        t.insert(QStringLiteral("layers"), qfTr("Bấm Thêm lớp để chỉnh riêng một vùng: dải chuyển (làm tối trời), vùng tròn, cọ tô… Mỗi lớp có vùng chọn và thanh chỉnh riêng."));
        t.insert(QStringLiteral("wb"), qfTr("Chỉnh màu trắng cho đúng: bấm ống hút (W) rồi bấm vào chỗ xám/trắng trên ảnh, chọn kiểu ánh sáng, hoặc kéo Nhiệt độ màu và Sắc thái."));
        // The closing advice on dragging and double-clicking a slider is repeated word for word
        // under "presence" and "effects", so a change to it has to be made in all three.
        t.insert(QStringLiteral("light"), qfTr("Chỉnh độ sáng tổng thể: phơi sáng, tương phản, vùng sáng, vùng tối, điểm trắng, điểm đen. Kéo thanh để chỉnh, bấm đúp thanh để đặt lại."));
        t.insert(QStringLiteral("presence"), qfTr("Tăng giảm kết cấu, độ rõ nét, khử sương mờ và độ đậm màu. Kéo thanh để chỉnh, bấm đúp thanh để đặt lại."));
        t.insert(QStringLiteral("curve"), qfTr("Chỉnh sáng tối và màu bằng đường cong: chọn kênh RGB/Đỏ/Lục/Lam, bấm để thêm điểm, kéo để uốn, bấm đúp vào điểm để xóa."));
        t.insert(QStringLiteral("mixer"), qfTr("Chỉnh riêng từng màu (đỏ, cam, vàng, lục…): chọn Sắc độ, Bão hòa hoặc Độ sáng rồi kéo thanh của màu cần chỉnh."));
        t.insert(QStringLiteral("grading"), qfTr("Phủ tông màu cho vùng tối, trung tính, vùng sáng hoặc toàn ảnh: kéo chấm trên vòng màu để chọn màu và độ mạnh, bấm đúp vòng để đặt lại."));
        t.insert(QStringLiteral("face"), qfTr("AI tự tìm khuôn mặt trên máy: kéo thanh để đều màu da, xóa mụn, sáng mắt, giảm quầng thâm, trắng răng. Chỉ tác động lên khuôn mặt."));
        t.insert(QStringLiteral("detail"), qfTr("Làm nét để ảnh sắc hơn, Giảm nhiễu để bớt hạt khi chụp ISO cao. Nên phóng 100% để xem kết quả."));
        // Explains the midpoint as the width of the vignette; SectionResets::effects sets it back
        // to 50, not 0.
        t.insert(QStringLiteral("effects"), qfTr("Thêm viền tối/sáng quanh ảnh (Điểm giữa chỉnh độ rộng viền) và hạt phim. Kéo thanh để chỉnh, bấm đúp thanh để đặt lại."));
        return t;
    }();
    // Callers get the shared table itself, as const, and so look entries up with constFind and
    // cannot add any.
    return table;
}

}  // namespace qf::ui::PanelSectionTips
