#include "ui/controls/SliderTips.h"

#include "core/Localization.h"

namespace qf::ui::SliderTips {

namespace {
QString withHint(const QString& label, const QString& hint) {
    const auto& table = all();
    const auto found = table.constFind(label);
    return found == table.constEnd() ? hint : *found + QLatin1Char(' ') + hint;
}
}  // namespace

const QHash<QString, QString>& all() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        t.insert(QStringLiteral("Nhiệt độ màu"), qfTr("Kéo phải cho ảnh ấm (vàng) hơn, kéo trái cho mát (xanh) hơn. Dùng khi ảnh bị ám màu đèn."));
        t.insert(QStringLiteral("Sắc thái"), qfTr("Kéo phải thêm hồng tím, kéo trái thêm xanh lá. Sửa ám màu xanh của đèn huỳnh quang."));
        t.insert(QStringLiteral("Phơi sáng"), qfTr("Làm cả ảnh sáng hoặc tối hơn, tính bằng EV (1 EV = gấp đôi lượng sáng)."));
        t.insert(QStringLiteral("Tương phản"), qfTr("Kéo phải cho chỗ sáng sáng hơn, chỗ tối tối hơn; kéo trái cho ảnh dịu hơn."));
        t.insert(QStringLiteral("Vùng sáng"), qfTr("Kéo trái để lấy lại chi tiết ở trời, áo trắng; kéo phải làm vùng sáng sáng thêm."));
        t.insert(QStringLiteral("Vùng tối"), qfTr("Kéo phải để thấy rõ chi tiết trong bóng tối; kéo trái cho bóng tối đậm hơn."));
        t.insert(QStringLiteral("Điểm trắng"), qfTr("Đặt mức trắng nhất của ảnh: kéo phải cho trắng sáng hơn, kéo trái để giữ chi tiết."));
        t.insert(QStringLiteral("Điểm đen"), qfTr("Đặt mức đen nhất của ảnh: kéo trái cho đen sâu hơn, kéo phải cho đen nhạt đi."));
        t.insert(QStringLiteral("Kết cấu"), qfTr("Làm rõ hoặc làm mềm các chi tiết nhỏ như da, vải, lá cây."));
        t.insert(QStringLiteral("Độ rõ nét"), qfTr("Tăng độ tương phản ở các vùng trung tính cho ảnh có chiều sâu; kéo trái để ảnh mềm mơ."));
        t.insert(QStringLiteral("Khử sương mờ"), qfTr("Kéo phải để bớt sương mờ, khói; kéo trái để thêm sương."));
        t.insert(QStringLiteral("Độ rực màu"), qfTr("Tăng màu nhạt nhiều hơn màu đã đậm, giữ màu da tự nhiên."));
        t.insert(QStringLiteral("Độ bão hòa"), qfTr("Tăng hoặc giảm đều mọi màu. Kéo hết sang trái để thành ảnh đen trắng."));
        t.insert(QStringLiteral("Hòa trộn"), qfTr("Độ chồng lên nhau của vùng tối, trung tính và vùng sáng khi phủ màu."));
        t.insert(QStringLiteral("Cân bằng"), qfTr("Kéo phải để màu vùng sáng lan rộng hơn, kéo trái để màu vùng tối lan rộng hơn."));
        t.insert(QStringLiteral("Làm nét"), qfTr("Tăng độ sắc cạnh khi xem và khi xuất. Ảnh RAW nên để khoảng 30–50."));
        t.insert(QStringLiteral("Giảm nhiễu"), qfTr("Bớt hạt nhiễu của ảnh chụp ISO cao; để quá cao ảnh sẽ mất chi tiết."));
        t.insert(QStringLiteral("Giữ vân da"), qfTr("Giữ lại bao nhiêu lỗ chân lông và vân da khi làm mịn."));
        t.insert(QStringLiteral("Bớt bóng dầu"), qfTr("Làm dịu chỗ da bóng dầu trên trán, mũi, má."));
        t.insert(QStringLiteral("Ấm/lạnh da"), qfTr("Kéo phải cho da ấm hơn, kéo trái cho da mát hơn."));
        t.insert(QStringLiteral("Độ tươi da"), qfTr("Kéo phải cho da tươi màu hơn, kéo trái cho da nhạt màu đi."));
        t.insert(QStringLiteral("Tạo khối"), qfTr("Thêm sáng tối nhẹ cho khuôn mặt có khối hơn."));
        t.insert(QStringLiteral("Lòng trắng mắt"), qfTr("Làm lòng trắng mắt trắng và sạch hơn."));
        t.insert(QStringLiteral("Mống mắt rõ"), qfTr("Làm mống mắt rõ nét và có chiều sâu hơn."));
        t.insert(QStringLiteral("Lông mày"), qfTr("Làm lông mày đậm và rõ hơn."));
        t.insert(QStringLiteral("Lông mi"), qfTr("Làm lông mi đậm và rõ hơn."));
        t.insert(QStringLiteral("Cân hai mắt"), qfTr("Dồn mức phóng mắt sang mắt bên trái (trái) hoặc bên phải (phải) của ảnh."));
        t.insert(QStringLiteral("Ám màu kính"), qfTr("Bớt ám màu do lớp phủ của tròng kính."));
        t.insert(QStringLiteral("Độ tươi môi"), qfTr("Kéo phải cho môi tươi màu hơn, kéo trái cho môi nhạt đi."));
        t.insert(QStringLiteral("Đổi màu môi"), qfTr("Mức đổi môi sang màu đã chọn."));
        t.insert(QStringLiteral("Độ hòa mắt"), qfTr("Mức hòa đôi mắt lấy từ tấm khác vào ảnh này."));
        t.insert(QStringLiteral("Mềm viền"), qfTr("Làm mềm đường viền quanh vùng được thay."));
        t.insert(QStringLiteral("Phủ tóc bạc"), qfTr("Phủ màu lên những sợi tóc bạc."));
        t.insert(QStringLiteral("Bóng tóc"), qfTr("Thêm độ bóng cho tóc."));
        t.insert(QStringLiteral("Độ tươi màu"), qfTr("Kéo phải cho màu tươi hơn, kéo trái cho màu nhạt đi."));
        t.insert(QStringLiteral("Nới vùng"), qfTr("Nới rộng hoặc thu hẹp vùng được chọn."));
        t.insert(QStringLiteral("Mặt thon"), qfTr("Kéo phải cho khuôn mặt thon gọn hơn."));
        t.insert(QStringLiteral("Cằm"), qfTr("Kéo phải cho cằm dài hơn, kéo trái cho cằm ngắn lại."));
        t.insert(QStringLiteral("Trán"), qfTr("Kéo phải cho trán cao hơn, kéo trái cho trán thấp lại."));
        t.insert(QStringLiteral("Dài mũi"), qfTr("Kéo phải cho mũi dài hơn, kéo trái cho mũi ngắn lại."));
        t.insert(QStringLiteral("Rộng miệng"), qfTr("Kéo phải cho miệng rộng hơn, kéo trái cho miệng hẹp lại."));
        t.insert(QStringLiteral("Khoảng mắt"), qfTr("Kéo phải cho hai mắt xa nhau hơn, kéo trái cho gần lại."));
        t.insert(QStringLiteral("Eo"), qfTr("Kéo phải cho eo thon hơn."));
        t.insert(QStringLiteral("Vai"), qfTr("Kéo phải cho vai rộng hơn, kéo trái cho vai hẹp lại."));
        t.insert(QStringLiteral("Thon tay"), qfTr("Kéo phải cho cánh tay thon hơn."));
        t.insert(QStringLiteral("Dài chân"), qfTr("Kéo phải cho đôi chân dài hơn."));
        t.insert(QStringLiteral("Mịn da"), qfTr("Làm da mịn hơn mà vẫn giữ lỗ chân lông nhỏ; mắt, môi, gọng kính, tóc giữ nguyên. Khoảng 20–40 là tự nhiên."));
        t.insert(QStringLiteral("Xóa nếp nhăn"), qfTr("Làm mờ nếp nhăn trên khuôn mặt."));
        t.insert(QStringLiteral("Tàn nhang"), qfTr("Làm mờ tàn nhang và đồi mồi."));
        t.insert(QStringLiteral("Nám, rám nắng"), qfTr("Làm mờ vết nám và da rám nắng không đều."));
        t.insert(QStringLiteral("Mắt to"), qfTr("Phóng nhẹ hai mắt. Nên giữ dưới 30 để tự nhiên."));
        t.insert(QStringLiteral("Nhìn camera"), qfTr("Dời con ngươi để người trong ảnh nhìn thẳng vào máy ảnh."));
        t.insert(QStringLiteral("Giảm lóa kính"), qfTr("Bớt vệt lóa sáng trên tròng kính."));
        t.insert(QStringLiteral("Đổi màu mắt"), qfTr("Mức đổi mống mắt sang màu đã chọn."));
        t.insert(QStringLiteral("Làm tóc đen"), qfTr("Làm tóc đen hơn, che tóc bạc."));
        t.insert(QStringLiteral("Đổi màu tóc"), qfTr("Mức đổi tóc sang màu đã chọn."));
        t.insert(QStringLiteral("Màu"), qfTr("Chọn màu mới: kéo để đổi sắc màu."));
        t.insert(QStringLiteral("Sáng/tối"), qfTr("Kéo phải cho màu mới sáng hơn, kéo trái cho tối hơn."));
        t.insert(QStringLiteral("Mức đổi"), qfTr("Mức đổi sang màu mới; 100 là đổi hẳn."));
        t.insert(QStringLiteral("Độ lan"), qfTr("Độ lan của vùng chọn sang các màu gần giống."));
        t.insert(QStringLiteral("Thon mũi"), qfTr("Kéo phải cho mũi thon gọn hơn."));
        t.insert(QStringLiteral("Gọn bụng"), qfTr("Kéo phải cho bụng gọn hơn."));
        t.insert(QStringLiteral("Thu gọn người"), qfTr("Kéo phải cho dáng người thon gọn hơn."));
        t.insert(QStringLiteral("Phục hồi màu"), qfTr("Lấy lại màu đã phai của ảnh in cũ."));
        t.insert(QStringLiteral("Xóa xước, bụi"), qfTr("Xóa vết xước và bụi trên ảnh scan."));
        t.insert(QStringLiteral("Viền tối/sáng"), qfTr("Kéo trái cho bốn góc tối đi, kéo phải cho sáng lên."));
        t.insert(QStringLiteral("Điểm giữa"), qfTr("Viền tối bắt đầu từ đâu: số nhỏ lan sâu vào giữa ảnh, số lớn chỉ ở sát góc."));
        t.insert(QStringLiteral("Hạt phim"), qfTr("Thêm hạt như ảnh phim."));
        t.insert(QStringLiteral("Nắn thẳng"), qfTr("Xoay ảnh để đường chân trời, cột nhà thờ thẳng đứng. Nắn tự động: ⇧⌘L."));
        t.insert(QStringLiteral("Phối cảnh dọc"), qfTr("Dựng thẳng tường, cột bị chụm khi chụp ngước lên."));
        t.insert(QStringLiteral("Phối cảnh ngang"), qfTr("Sửa tường bị xiên khi chụp chếch sang một bên."));
        t.insert(QStringLiteral("Đều màu da"), qfTr("Làm màu da đều hơn, bớt chỗ đỏ, chỗ sạm."));
        t.insert(QStringLiteral("Xóa mụn"), qfTr("Làm mờ mụn và vết thâm nhỏ trên da."));
        t.insert(QStringLiteral("Quầng thâm"), qfTr("Làm sáng quầng thâm dưới mắt."));
        t.insert(QStringLiteral("Sáng mắt"), qfTr("Làm đôi mắt sáng và có hồn hơn."));
        t.insert(QStringLiteral("Trắng răng"), qfTr("Làm răng trắng hơn."));
        t.insert(QStringLiteral("Mức phong cách"), qfTr("Mức áp phong cách đã chọn: 100 là đủ, thấp hơn cho nhẹ đi."));
        t.insert(QStringLiteral("Cỡ cọ"), qfTr("Kéo phải cho cọ to hơn, kéo trái cho nhỏ lại."));
        t.insert(QStringLiteral("Độ mềm cọ"), qfTr("Kéo phải cho viền nét cọ mềm hơn."));
        t.insert(QStringLiteral("Độ mềm viền"), qfTr("Kéo phải cho viền vùng chọn mềm hơn."));
        t.insert(QStringLiteral("Sáng từ"), qfTr("Chỉ chọn những chỗ sáng hơn mức này (ví dụ cửa sổ, nến, áo trắng)."));
        t.insert(QStringLiteral("Độ mờ nền"), qfTr("Kéo phải cho nền mờ hơn."));
        t.insert(QStringLiteral("Sáng nền"), qfTr("Kéo phải cho nền sáng hơn, kéo trái cho tối đi."));
        t.insert(QStringLiteral("Bóng đổ"), qfTr("Thêm bóng đổ dưới chủ thể trên nền mới."));
        t.insert(QStringLiteral("Co / nới viền"), qfTr("Kéo trái để co viền chủ thể vào, kéo phải để nới ra."));
        t.insert(QStringLiteral("Làm mềm viền"), qfTr("Kéo phải cho viền chủ thể mềm hơn."));
        t.insert(QStringLiteral("Ngang"), qfTr("Dời chủ thể sang trái hoặc phải trên nền mới."));
        t.insert(QStringLiteral("Dọc"), qfTr("Dời chủ thể lên hoặc xuống trên nền mới."));
        t.insert(QStringLiteral("Cỡ"), qfTr("Phóng to hoặc thu nhỏ chủ thể trên nền mới (100 là cỡ gốc)."));
        return t;
    }();
    return table;
}

QString tip(const QString& label) { return withHint(label, qfTr("Bấm đúp để đặt lại.")); }

QString trackTip(const QString& label) {
    // Alt is the fine-adjustment key here; Shift works as well (see SliderTrack).
    return withHint(label, qfTr("Kéo để chỉnh, giữ Alt để chỉnh nhỏ; bấm đúp để đặt lại."));
}

}  // namespace qf::ui::SliderTips
