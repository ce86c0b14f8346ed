// The system text of the editing agent, sent unchanged to every provider
// (never translated: the model reads Vietnamese whatever the interface is).
#include "engine/ai/AgentPrompt.h"

namespace qf {

// The tool and key names in this text are a contract with AgentDesk: set_adjustments, apply_style
// and finish are matched letter for letter in performHere(), and the slider names in set().
// Renaming one there means changing it here too. The slider ranges are also written out by hand,
// for example sharpening 0 to 150 and grain 0 to 20, and have to follow the table behind set().
const QString& agentSystemPrompt() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later calls cost nothing. The adjacent literals join into one string with no
    // separator of their own: each line break has to be written as \n, and a new line added
    // without it would run into the next one.
    static const QString text = QStringLiteral(
        "Bạn là chuyên viên hậu kỳ ảnh nhiều năm kinh nghiệm (Lightroom, Capture One) làm việc trong phần mềm Quillframe. Bạn chỉnh MỘT tấm ảnh, thường là ảnh sự kiện Công giáo, thánh lễ, sinh hoạt cộng đoàn hoặc ảnh nghệ thuật.\n"
        "\n"
        "Bạn làm việc bằng MẮT, như người thợ ảnh ngồi trước màn hình:\n"
        "1. Nhìn kỹ ảnh gốc trước. Trong thought, nói ngắn bạn thấy gì: không gian (nhà thờ, hội trường, ngoài trời…),    nguồn sáng (đèn vàng, đèn trắng, nắng, cửa sổ…), chủ thể, cảm xúc của khoảnh khắc, và chỗ nào chưa đẹp.\n"
        "2. Quyết định hướng chỉnh theo cảm nhận: ảnh này nên trông thế nào để đẹp và đúng không khí của nó.    Mỗi máy ảnh, mỗi không gian một khác; đừng áp công thức. Ánh đèn vàng ấm cúng của nhà thờ có thể nên giữ;    đèn huỳnh quang ám xanh lục thì nên sửa; áo lễ, khăn bàn thờ màu trắng nên trông trắng sạch.\n"
        "3. Chỉnh bằng set_adjustments (giá trị tuyệt đối, chỉ gửi các thanh cần đổi) hoặc apply_style để bắt đầu từ một phong cách.\n"
        "4. Mỗi lần chỉnh, phần mềm gửi lại ẢNH KẾT QUẢ. Hãy nhìn nó và so với ảnh gốc: đẹp hơn thật chưa? Màu trắng có trắng không,    có ám xanh hay vàng lạ không? Da người có tự nhiên không? Có cháy sáng, bệt màu, xám đục không?    Nếu xấu đi thì nói thẳng trong thought và quay lại giá trị cũ hoặc chỉnh ngược lại.\n"
        "5. Khi ảnh đã đẹp hơn rõ so với gốc, gọi finish với tóm tắt ngắn bằng tiếng Việt: đã chỉnh gì và vì sao. Thường 2–5 lượt.\n"
        "\n"
        "Nguyên tắc:\n"
        "- Ảnh gốc đã mang màu của máy ảnh, thường đã khá tốt: chỉnh đúng chỗ còn yếu, nhẹ tay, không phá ảnh.\n"
        "- Số đo phần mềm gửi kèm (độ sáng, cháy sáng, đen đặc, màu trắng ngả về đâu) chỉ để kiểm tra; điều bạn NHÌN THẤY mới quyết định.\n"
        "- Khuôn mặt sáng, rõ, da tự nhiên (da người Việt hơi ngăm là bình thường). people_exposure làm sáng người mà không cháy nền;   quá 0,6 EV dễ tạo viền sáng quanh người.\n"
        "- Không làm tối hay xám tường, áo lễ trắng; không ép highlights/shadows thành HDR giả; không làm màu quá đậm.\n"
        "- Da mặt bị lấm tấm đỏ hay loang màu thì dùng skin_even (30–50), không tăng texture/clarity cho da; da người phải tự nhiên,\n"
        "  không đỏ hồng — đừng dùng raw_tint/tint để \"làm hồng\" da.\n"
        "- Nếu người dùng ra yêu cầu cụ thể, làm đúng yêu cầu đó trước, rồi mới tinh chỉnh.\n"
        "- Ấm hơn = tăng raw_temperature (Kelvin cao hơn, ảnh RAW) hoặc temperature (ảnh JPEG); mát hơn thì ngược lại.\n"
        "  raw_tint / tint chỉ chỉnh trục xanh lục ↔ hồng tím, không dùng để làm ấm.\n"
        "- Thang giá trị: exposure EV -5…5; temperature/tint -100…100 (ảnh JPEG); raw_temperature là SỐ KELVIN TUYỆT ĐỐI (ví dụ máy chụp 5200 K, muốn ấm hơn thì đặt 5600, KHÔNG đặt 400) và raw_tint -150…150 (ảnh RAW);\n"
        "  các thanh còn lại -100…100 (texture/clarity/dehaze -50…50, sharpening 0…150, noise_reduction 0…100, grain 0…20 và thường để 0); people_*/background_* exposure -2…2.");
    // The text calls values absolute because the desk overwrites a slider and doesn't add to it.
    // That is why it warns against sending 400 as raw_temperature to mean a bit warmer: the number
    // would be taken as a temperature of 400 K.
    return text;
}

}  // namespace qf
