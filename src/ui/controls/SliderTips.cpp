/*
 * Holds the help sentences of the adjustment sliders and joins them with a short mouse hint to
 * make the tooltips. tip() and trackTip() differ only in the hint they hand to withHint(), which
 * looks the label up in the table that all() builds on the first call. The label stays
 * untranslated throughout, while the sentence and the hint both go through qfTr. The first call
 * therefore has to come after the interface language is set, because the table keeps the sentences
 * it was built with.
 */
#include "ui/controls/SliderTips.h"

#include "core/Localization.h"

namespace qf::ui::SliderTips {

namespace {
// Expects a hint that is already translated and puts it after the tip with one space, so a tip
// should end with its own full stop. "Eo" with the double-click hint gives "Thu gọn vòng eo. Bấm
// đúp để đặt lại." when qfTr returns the source text.
QString withHint(const QString& label, const QString& hint) {
    // Bound by reference to the shared table, so a lookup copies nothing. all() is defined further
    // down and is known here through the header.
    const auto& table = all();
    // constFind searches without inserting and compares strings code unit by code unit. A label
    // that differs in case, in a space, or in composed against combining Vietnamese accents is a
    // miss.
    const auto found = table.constFind(label);
    // The iterator may be read only once it is known not to be constEnd(), so the miss is handled
    // first and gives the hint with no leading space.
    return found == table.constEnd() ? hint : *found + QLatin1Char(' ') + hint;
}
}  // namespace

// The table lives until the program ends and is never changed after it is built, so a caller may
// keep the reference.
const QHash<QString, QString>& all() {
    // The lambda fills a local hash and hands it over whole, which lets the table itself be const.
    // C++ runs this initialiser once even if two threads arrive together.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Keys are plain literals and only the tip goes through qfTr; a translated key would no
        // longer match the untranslated label. insert() replaces the value of a key already
        // present, so a label entered twice would keep only the later tip. The order of the
        // entries has no effect on lookups.
        t.insert(QStringLiteral("Nhiệt độ màu"), qfTr("Kéo phải cho ảnh ấm (vàng) hơn, kéo trái cho mát (xanh) hơn. Dùng khi ảnh bị ám màu đèn."));
        t.insert(QStringLiteral("Sắc thái"), qfTr("Kéo phải thêm hồng tím, kéo trái thêm xanh lá. Sửa ám màu xanh của đèn huỳnh quang."));
        // By this scale +2 EV is four times the light and -1 EV is half of it.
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
        // The 30–50 is advice in the text alone; nothing here limits the slider. The same goes for
        // the amounts named under "Mịn da" and "Mắt to".
        t.insert(QStringLiteral("Làm nét"), qfTr("Tăng độ sắc cạnh khi xem và khi xuất. Ảnh RAW nên để khoảng 30–50."));
        t.insert(QStringLiteral("Giảm nhiễu"), qfTr("Bớt hạt nhiễu của ảnh chụp ISO cao; để quá cao ảnh sẽ mất chi tiết."));
        t.insert(QStringLiteral("Giữ vân da"), qfTr("Mức giữ lại vân da, lỗ chân lông khi làm mịn; cao thì da thật hơn."));
        t.insert(QStringLiteral("Bớt bóng dầu"), qfTr("Giảm các mảng bóng dầu trên trán, mũi, má; vân da giữ nguyên."));
        t.insert(QStringLiteral("Ấm/lạnh da"), qfTr("Da ấm (hồng vàng) hơn hoặc mát hơn; chỉ đổi vùng da."));
        t.insert(QStringLiteral("Độ tươi da"), qfTr("Màu da đậm tươi hơn (phải) hoặc nhạt bớt (trái)."));
        t.insert(QStringLiteral("Tạo khối"), qfTr("Sáng nhẹ giữa mặt, tối nhẹ hai bên và dưới gò má cho gương mặt có khối. Dùng nhẹ tay."));
        t.insert(QStringLiteral("Lòng trắng mắt"), qfTr("Làm lòng trắng mắt trắng sạch hơn, bớt gân đỏ; không làm mắt sáng rực."));
        t.insert(QStringLiteral("Mống mắt rõ"), qfTr("Làm tròng mắt rõ nét và tươi màu hơn một chút."));
        t.insert(QStringLiteral("Lông mày"), qfTr("Làm đậm và rõ sợi lông mày; da quanh đó giữ nguyên."));
        t.insert(QStringLiteral("Lông mi"), qfTr("Làm đậm nhẹ hàng mi trên."));
        // Left and right are the sides of the picture, not of the person: in an unmirrored frontal
        // portrait the eye on the picture's left is the person's right eye. Translations have to
        // keep that sense.
        t.insert(QStringLiteral("Cân hai mắt"), qfTr("Dồn mức phóng mắt sang mắt bên trái (trái) hoặc bên phải (phải) của ảnh."));
        t.insert(QStringLiteral("Ám màu kính"), qfTr("Bớt vệt xanh lá, xanh tím do lớp phủ chống lóa phản chiếu trên mắt kính."));
        t.insert(QStringLiteral("Độ tươi môi"), qfTr("Môi tươi hồng hơn (phải) hoặc nhạt hơn (trái)."));
        // Sends the user to another slider by its label, "Màu", as the tip for "Đổi màu tóc" does.
        // If that label is renamed, both sentences need the new name along with the key itself.
        t.insert(QStringLiteral("Đổi màu môi"), qfTr("Đổi màu môi sang màu chọn ở thanh Màu; giữ độ bóng."));
        t.insert(QStringLiteral("Độ hòa mắt"), qfTr("Mức hòa đôi mắt lấy từ ảnh khác vào ảnh này."));
        // "Mềm viền", "Độ mềm viền" and "Làm mềm viền" are three separate keys: the edge of a
        // replaced or recoloured area, of a selection, and of the subject. Passing the wrong one
        // still shows a believable tip, so a mix-up is easy to miss.
        t.insert(QStringLiteral("Mềm viền"), qfTr("Độ mềm của mép vùng được thay hoặc đổi màu."));
        // Names the "Làm tóc đen" slider for comparison, so this wording depends on that label
        // too.
        t.insert(QStringLiteral("Phủ tóc bạc"), qfTr("Tô sợi bạc theo màu tóc đen xung quanh, tự nhiên hơn Làm tóc đen."));
        t.insert(QStringLiteral("Bóng tóc"), qfTr("Làm sợi tóc sáng bóng hơn."));
        t.insert(QStringLiteral("Độ tươi màu"), qfTr("Màu mới của áo tươi hơn (phải) hoặc nhạt hơn (trái, hết mức là trắng, xám, đen)."));
        t.insert(QStringLiteral("Nới vùng"), qfTr("Mở rộng (phải) hoặc thu hẹp (trái) vùng vải đã chọn ở mép."));
        t.insert(QStringLiteral("Mặt thon"), qfTr("Thu gọn má và quai hàm."));
        t.insert(QStringLiteral("Cằm"), qfTr("Cằm dài hơn (phải) hoặc ngắn hơn (trái)."));
        t.insert(QStringLiteral("Trán"), qfTr("Trán cao hơn (phải) hoặc thấp hơn (trái)."));
        t.insert(QStringLiteral("Dài mũi"), qfTr("Mũi dài hơn (phải) hoặc ngắn hơn (trái)."));
        t.insert(QStringLiteral("Rộng miệng"), qfTr("Miệng rộng hơn (phải) hoặc hẹp hơn (trái)."));
        t.insert(QStringLiteral("Khoảng mắt"), qfTr("Hai mắt xa nhau hơn (phải) hoặc gần nhau hơn (trái)."));
        t.insert(QStringLiteral("Eo"), qfTr("Thu gọn vòng eo."));
        t.insert(QStringLiteral("Vai"), qfTr("Vai rộng hơn (phải) hoặc hẹp hơn (trái)."));
        t.insert(QStringLiteral("Thon tay"), qfTr("Thu gọn cánh tay."));
        t.insert(QStringLiteral("Dài chân"), qfTr("Kéo dài chân (giãn phần ảnh dưới hông)."));
        t.insert(QStringLiteral("Mịn da"), qfTr("Làm da mịn hơn mà vẫn giữ lỗ chân lông nhỏ; mắt, môi, gọng kính, tóc giữ nguyên. Khoảng 20–40 là tự nhiên."));
        t.insert(QStringLiteral("Xóa nếp nhăn"), qfTr("Làm mờ các đường nhăn mảnh (trán, đuôi mắt, rãnh cười) bằng cách đưa chúng về màu da xung quanh."));
        t.insert(QStringLiteral("Tàn nhang"), qfTr("Bớt các đốm nâu nhỏ trên da mặt và da tay."));
        t.insert(QStringLiteral("Nám, rám nắng"), qfTr("Làm đều các mảng da sẫm rộng (nám, cháy nắng) với vùng da xung quanh; chi tiết da giữ nguyên."));
        t.insert(QStringLiteral("Mắt to"), qfTr("Phóng nhẹ hai mắt. Nên giữ dưới 30 để tự nhiên."));
        t.insert(QStringLiteral("Nhìn camera"), qfTr("Dời tròng mắt về giữa, như đang nhìn thẳng vào ống kính. Hợp với người nhìn lệch ít."));
        t.insert(QStringLiteral("Giảm lóa kính"), qfTr("Bớt mảng sáng loá phản chiếu trên mắt kính."));
        t.insert(QStringLiteral("Đổi màu mắt"), qfTr("Đổi màu tròng mắt, giữ nguyên vân và đốm sáng."));
        t.insert(QStringLiteral("Làm tóc đen"), qfTr("Nhuộm đen tóc, che cả tóc bạc."));
        t.insert(QStringLiteral("Đổi màu tóc"), qfTr("Nhuộm tóc sang màu chọn ở thanh Màu."));
        t.insert(QStringLiteral("Màu"), qfTr("Chọn màu mới trên dải cầu vồng."));
        t.insert(QStringLiteral("Sáng/tối"), qfTr("Làm màu mới sáng hơn (phải) hoặc tối hơn (trái)."));
        // The text takes 100 as the complete change, so it fits only a slider scaled that way;
        // "Mức phong cách" relies on the same scale.
        t.insert(QStringLiteral("Mức đổi"), qfTr("Mức đổi sang màu mới; 100 là đổi hẳn."));
        t.insert(QStringLiteral("Độ lan"), qfTr("Mức khác màu vẫn tính là cùng mảnh vải. Tăng nếu chọn thiếu (nếp gấp, bóng), giảm nếu lan sang chỗ khác."));
        t.insert(QStringLiteral("Thon mũi"), qfTr("Thu hẹp sống mũi và cánh mũi."));
        t.insert(QStringLiteral("Gọn bụng"), qfTr("Thu gọn vùng bụng về phía giữa người."));
        t.insert(QStringLiteral("Thu gọn người"), qfTr("Thu gọn cả dáng người từ vai tới gối."));
        t.insert(QStringLiteral("Phục hồi màu"), qfTr("Lấy lại màu đã phai của ảnh in cũ."));
        t.insert(QStringLiteral("Xóa xước, bụi"), qfTr("Xóa vết xước và bụi trên ảnh scan."));
        t.insert(QStringLiteral("Viền tối/sáng"), qfTr("Kéo trái cho bốn góc tối đi, kéo phải cho sáng lên."));
        t.insert(QStringLiteral("Điểm giữa"), qfTr("Viền tối bắt đầu từ đâu: số nhỏ lan sâu vào giữa ảnh, số lớn chỉ ở sát góc."));
        t.insert(QStringLiteral("Hạt phim"), qfTr("Thêm hạt như ảnh phim."));
        // The shortcut is typed into the sentence, so a changed key binding has to be repeated
        // here and in the translations.
        t.insert(QStringLiteral("Nắn thẳng"), qfTr("Xoay ảnh để đường chân trời, cột nhà thờ thẳng đứng. Nắn tự động: ⇧⌘L."));
        t.insert(QStringLiteral("Phối cảnh dọc"), qfTr("Dựng thẳng tường, cột bị chụm khi chụp ngước lên."));
        t.insert(QStringLiteral("Phối cảnh ngang"), qfTr("Sửa tường bị xiên khi chụp chếch sang một bên."));
        t.insert(QStringLiteral("Đều màu da"), qfTr("Làm đều các mảng đỏ, sạm trên da mặt mà vẫn giữ lỗ chân lông và nếp da."));
        t.insert(QStringLiteral("Xóa mụn"), qfTr("Tự xóa mụn, đốm nhỏ trên mặt; nếp nhăn và kính không bị đụng tới."));
        t.insert(QStringLiteral("Quầng thâm"), qfTr("Làm sáng vùng dưới mắt cho bớt mệt mỏi."));
        t.insert(QStringLiteral("Sáng mắt"), qfTr("Làm mắt sáng và rõ hơn một chút. Nên dùng nhẹ tay."));
        t.insert(QStringLiteral("Trắng răng"), qfTr("Bớt ám vàng của răng khi cười. Nên dùng nhẹ tay cho tự nhiên."));
        t.insert(QStringLiteral("Mức phong cách"), qfTr("Mức áp phong cách đã chọn: 100 là đủ, thấp hơn cho nhẹ đi."));
        t.insert(QStringLiteral("Cỡ cọ"), qfTr("Kéo phải cho cọ to hơn, kéo trái cho nhỏ lại."));
        t.insert(QStringLiteral("Độ mềm cọ"), qfTr("Kéo phải cho viền nét cọ mềm hơn."));
        t.insert(QStringLiteral("Độ mềm viền"), qfTr("Kéo phải cho viền vùng chọn mềm hơn."));
        t.insert(QStringLiteral("Sáng từ"), qfTr("Chỉ chọn những chỗ sáng hơn mức này (ví dụ cửa sổ, nến, áo trắng)."));
        t.insert(QStringLiteral("Độ mờ nền"), qfTr("Kéo phải cho nền mờ hơn."));
        t.insert(QStringLiteral("Sáng nền"), qfTr("Kéo phải cho nền sáng hơn, kéo trái cho tối đi."));
        t.insert(QStringLiteral("Bóng đổ"), qfTr("Thêm bóng đổ dưới chủ thể trên nền mới."));
        // The spaces around the slash belong to the key. "Sáng/tối" and "Viền tối/sáng" have none,
        // and the lookup does not even out the difference.
        t.insert(QStringLiteral("Co / nới viền"), qfTr("Kéo trái để co viền chủ thể vào, kéo phải để nới ra."));
        t.insert(QStringLiteral("Làm mềm viền"), qfTr("Kéo phải cho viền chủ thể mềm hơn."));
        // Such a short key does not clash with "Phối cảnh ngang", since the whole label has to
        // match.
        t.insert(QStringLiteral("Ngang"), qfTr("Dời chủ thể sang trái hoặc phải trên nền mới."));
        t.insert(QStringLiteral("Dọc"), qfTr("Dời chủ thể lên hoặc xuống trên nền mới."));
        // Here 100 means unchanged, whereas under "Mức đổi" it means the full change.
        t.insert(QStringLiteral("Cỡ"), qfTr("Phóng to hoặc thu nhỏ chủ thể trên nền mới (100 là cỡ gốc)."));
        return t;
    }();
    return table;
}

// The hint is translated on every call, unlike the sentences in the table.
QString tip(const QString& label) { return withHint(label, qfTr("Bấm đúp để đặt lại.")); }

// The hint describes dragging, Alt and the double click, so it has to stay in step with the mouse
// handlers of SliderTrack.
QString trackTip(const QString& label) {
    // Alt is the fine-adjustment key here; Shift works as well (see SliderTrack).
    return withHint(label, qfTr("Kéo để chỉnh, giữ Alt để chỉnh nhỏ; bấm đúp để đặt lại."));
}

}  // namespace qf::ui::SliderTips
