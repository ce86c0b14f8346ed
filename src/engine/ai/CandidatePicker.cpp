/*
 * Edits a photo by letting the model choose among rendered versions instead of setting sliders.
 * Each of two rounds builds six recipes, renders them in shuffled order, draws them as one
 * numbered contact sheet and asks for the best number. The first round compares clearly different
 * directions, the second small variations of the first winner. The number is mapped back through
 * the shuffle to a recipe, which goes to the desk at once. After the second round the quality gate
 * runs on the final recipe, and its text closes the answer.
 */
#include "engine/ai/CandidatePicker.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <numeric>
#include <random>

#include "core/Localization.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/PhotoAgent.h"
#include "engine/ai/QualityGateFinish.h"
#include "engine/ai/ReplyLanguage.h"
#include "engine/source/ImageSource.h"
#include "imaging/codec/ImageEncoder.h"

namespace qf::CandidatePicker {

namespace {

// Serves as both the render size and the tile width, so the versions need little or no rescaling
// on the sheet.
constexpr int pictureSide = 512;

// k: the recipe's RAW temperature, else the photo's as-shot one.
double rawKelvin(const Adjustments& r, const ImageSource& src, double change) {
    const double k = r.rawTemperature.value_or(src.asShotTemperature());
    return AgentDesk::kelvin(k + change, k, src.asShotTemperature());
}

// RAW photos shift in Kelvin and others on the slider, so callers pass both amounts. Negative
// amounts make the photo cooler.
Adjustments warmer(Adjustments r, const ImageSource& src, double kelvin, double slider) {
    if (src.isRAW())
        r.rawTemperature = rawKelvin(r, src, kelvin);
    else
        r.temperature = std::clamp(r.temperature + slider, -100.0, 100.0);
    return r;
}

// The seven-segment strokes of one number in a box; 0 and 10 or more draw none.
void drawDigit(int number, const QRectF& box, QPainterPath& path) {
    // Each row lists the strokes of a digit and ends at -1. Strokes 0 to 3 are top, upper right,
    // lower right and bottom; 4 and 5 are lower and upper left; 6 is the middle. So 7 is 0, 1, 2.
    static const int segments[10][8] = {
        {-1},
        {1, 2, -1},
        {0, 1, 6, 4, 3, -1},
        {0, 1, 6, 2, 3, -1},
        {5, 6, 1, 2, -1},
        {0, 5, 6, 2, 3, -1},
        {0, 5, 4, 3, 2, 6, -1},
        {0, 1, 2, -1},
        {0, 1, 2, 3, 4, 5, 6, -1},
        {0, 1, 2, 3, 5, 6, -1},
    };
    if (number < 1 || number > 9) return;
    const double L = box.left(), R = box.right(), T = box.top(), M = box.center().y(), B = box.bottom();
    const QLineF lines[7] = {{L, T, R, T}, {R, T, R, M}, {R, M, R, B}, {L, B, R, B},
                             {L, M, L, B}, {L, T, L, M}, {L, M, R, M}};
    for (const int* s = segments[number]; *s >= 0; ++s) {
        path.moveTo(lines[*s].p1());
        path.lineTo(lines[*s].p2());
    }
}

}  // namespace

// The camera's own look is among the six, so the model can decide that no edit is better. The list
// order carries no hint, because run() shuffles it.
std::vector<EditCandidate> firstRound(const Adjustments& camera, const Adjustments& base, const ImageSource& src) {
    Adjustments brighter = base;
    brighter.exposure += 0.3;
    Adjustments deeper = base;
    deeper.exposure -= 0.25;
    deeper.blacks -= 5;
    Adjustments clear = base;
    clear.contrast += 12;
    clear.vibrance += 10;
    clear.clarity = std::min(clear.clarity + 6, 50.0);
    clear.dehaze = std::min(clear.dehaze + 4, 50.0);
    return {
        {qfTr("như máy chụp"), camera},
        {qfTr("chỉnh cân bằng"), base},
        {qfTr("sáng hơn"), brighter},
        {qfTr("trầm hơn"), deeper},
        {qfTr("ấm hơn"), warmer(base, src, 250, 8)},
        {qfTr("trong trẻo, rõ nét hơn"), clear},
    };
}

// The winner itself comes first, so the second round can confirm it. The warm and cool steps keep
// the ratio of the first round: 250 K to 8 and 150 K to 4.8 are both 31.25 K per slider unit.
std::vector<EditCandidate> secondRound(const EditCandidate& w, const ImageSource& src) {
    Adjustments bolder = w.adj;
    bolder.contrast += 8;
    bolder.whites += 5;
    Adjustments softer = w.adj;
    softer.contrast -= 8;
    softer.highlights -= 10;
    Adjustments faces = w.adj;
    // Stops at 0.7, the same ceiling set() applies to people_exposure: from 0.6 the step gives 0.7
    // and not 0.8.
    faces.people.exposure = std::min(faces.people.exposure + 0.2, 0.7);
    return {
        w,
        {w.name + qfTr(", ấm hơn chút"), warmer(w.adj, src, 150, 4.8)},
        {w.name + qfTr(", mát hơn chút"), warmer(w.adj, src, -150, -4.8)},
        {w.name + qfTr(", đậm hơn chút"), bolder},
        {w.name + qfTr(", dịu hơn chút"), softer},
        {w.name + qfTr(", khuôn mặt sáng hơn"), faces},
    };
}

std::optional<std::vector<std::uint8_t>> sheet(const std::vector<imaging::Bitmap>& images, int tile) {
    if (images.empty() || tile <= 0) return std::nullopt;
    const imaging::Bitmap& first = images.front();
    if (first.width <= 0 || first.height <= 0) return std::nullopt;
    // The first picture sets the cell shape for the whole sheet. With 512 wide tiles, a 3000 x
    // 2000 picture gives a height of 341.
    const int h = static_cast<int>(static_cast<double>(tile) * first.height / first.width);
    const int n = static_cast<int>(images.size());
    // Rounds up to full rows of three: 6 pictures need 2 rows, 7 need 3.
    const int rows = (n + 2) / 3;
    // The width holds three tiles and four gaps of 8 pixels, the height one gap more than there
    // are rows. Six tiles of 512 x 341 make 1568 x 706.
    QImage canvas(3 * tile + 32, rows * h + 8 * rows + 8, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    canvas.fill(QColor::fromRgbF(0.08, 0.08, 0.08));
    {
        // The inner scope ends the painter before the canvas is read for encoding.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < n; ++i) {
            const QImage image = imaging::toQImage(images[i]);
            // The cell stays blank, but later pictures keep their numbers, since these come from
            // i.
            if (image.isNull()) continue;
            const int c = i % 3, q = i / 3;
            const QPointF cell(8 + c * (tile + 8), 8 + q * (h + 8));
            // Fits the picture into its cell without distortion; the rest of the cell is split
            // evenly on both sides.
            const double s = std::min(static_cast<double>(tile) / image.width(), static_cast<double>(h) / image.height());
            const QSizeF size(image.width() * s, image.height() * s);
            const QRectF drawn(cell + QPointF((tile - size.width()) / 2, (h - size.height()) / 2), size);
            p.drawImage(drawn, image);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgbF(0, 0, 0, 0.75));
            p.drawEllipse(QRectF(drawn.topLeft() + QPointF(8, 8), QSizeF(56, 56)));
            QPainterPath path;
            drawDigit(i + 1, QRectF(drawn.topLeft() + QPointF(24, 20), QSizeF(24, 32)), path);
            QPen pen(Qt::white, 5);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
    }
    try {
        imaging::EncodeOptions options;
        options.format = imaging::EncodeFormat::jpeg;
        options.quality = 0.88;
        return imaging::encodeImage(imaging::bitmapFromQImage(canvas), options);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Asks for the fields thought and choice, the two that run() reads from the reply. The count has
// to match the tiles on the sheet, as it is also the highest number the model may name.
QString prompt(int count, const std::optional<QString>& request, int round) {
    QString p = QStringLiteral(
                    "Bạn là chuyên viên hậu kỳ ảnh nhiều năm kinh nghiệm, thường chỉnh ảnh sự kiện Công giáo, thánh lễ, "
                    "sinh hoạt cộng đoàn.\nẢnh ghép dưới đây là ") +
                QString::number(count) + QStringLiteral(" phiên bản của CÙNG MỘT tấm ảnh, đánh số 1–") +
                QString::number(count) + QStringLiteral(" ở góc trên bên trái mỗi ô.\n") +
                (round == 1 ? QStringLiteral("Các bản khác nhau rõ về hướng chỉnh.")
                            : QStringLiteral("Các bản chỉ khác nhau chút ít; hãy nhìn thật kỹ.")) +
                QStringLiteral("\n");
    if (request) p += QStringLiteral("Yêu cầu của người dùng: ") + *request + QStringLiteral("\n");
    p += QStringLiteral(
        "\nHãy nhìn bằng mắt như một thợ ảnh và chọn MỘT bản đẹp nhất để giao cho khách:\n- màu trắng (áo lễ, tường, "
        "khăn bàn thờ) trắng sạch, không ám vàng, xanh hay xám;\n- da người tự nhiên, khuôn mặt rõ; ảnh trong trẻo, "
        "có chiều sâu, không bệt, không đục;\n- không cháy trắng mất chi tiết, không tối bí; giữ đúng không khí của "
        "khoảnh khắc.\nĐừng chọn bản chỉ vì nó khác; nếu một bản gần như ảnh gốc mà đẹp nhất thì cứ chọn nó.\nTrả lời "
        "JSON: thought (1–2 câu bằng tiếng Việt: vì sao bản đó đẹp nhất), choice (số thứ tự).");
    return p + replyLanguageNote();
}

QString run(AgentDesk& desk, PhotoAgent& agent, const Adjustments& camera, const Adjustments& base,
            const std::optional<QString>& request, const std::function<bool()>& cancelled, const AgentLog& log) {
    std::random_device seed;
    std::mt19937 random(seed());
    std::optional<EditCandidate> winner;
    QStringList thoughts;
    for (int round = 1; round <= 2; ++round) {
        // An empty cancelled function means the run can't be stopped from outside. Stopping in the
        // second round leaves the first winner on the desk.
        if (cancelled && cancelled()) return qfTr("Đã dừng.");
        const std::vector<EditCandidate> candidates =
            round == 1 ? firstRound(camera, base, *desk.src) : secondRound(*winner, *desk.src);
        // order[i] is the candidate shown as number i + 1. Shuffling keeps a liking for certain
        // positions from favouring the same version each time.
        std::vector<std::size_t> order(candidates.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        log(AgentStep::make(AgentStep::Kind::action,
                            round == 1 ? qfTr("Dựng 6 phiên bản khác nhau để so")
                                       : fill(qfTr("Dựng 6 biến thể nhỏ quanh bản “%@”"), {winner->name})));
        std::vector<imaging::Bitmap> pictures;
        desk.onQueue([&] {
            for (std::size_t index : order)
                if (auto picture = desk.render(candidates[index].adj, pictureSide)) pictures.push_back(std::move(*picture));
        });
        std::optional<std::vector<std::uint8_t>> contact;
        // One missing picture would shift the numbers after it and map the choice to the wrong
        // recipe, so an incomplete set is given up as an error.
        if (pictures.size() == candidates.size()) contact = sheet(pictures, pictureSide);
        if (!contact) throw AgentError{AgentError::Kind::badReply, 0, {}};
        // A stop pressed while the versions rendered sends no question.
        if (cancelled && cancelled()) return qfTr("Đã dừng.");
        const int count = static_cast<int>(pictures.size());
        const AgentChoice answer = agent.choose(*contact, prompt(count, request, round), count);
        // A number outside the sheet is pulled to the nearest tile: 0 becomes 1 and 9 becomes 6.
        const int k = std::clamp(answer.choice, 1, count);
        // Copied, because candidates ends with this pass while the next round and the final answer
        // still need the winner. If order starts 3, 0, a choice of 2 picks candidates[0].
        winner = candidates[order[static_cast<std::size_t>(k - 1)]];
        if (!answer.thought.isEmpty()) {
            log(AgentStep::make(AgentStep::Kind::thought, answer.thought));
            thoughts << answer.thought;
        }
        log(AgentStep::make(AgentStep::Kind::result, fill(qfTr("Chọn bản “%@”."), {winner->name})));
        desk.replace(winner->adj);
    }
    Adjustments final = winner->adj;
    // The chosen recipe may carry an expert note from its starting point; it is cleared and the
    // recipe stored again before the gate looks at the desk.
    final.expertNote.reset();
    desk.replace(final);
    const QString gate = QualityGate::finish(desk, &agent, camera, request, cancelled, log);
    return fill(qfTr("Đã chọn bản “%@”. "), {winner->name}) + (thoughts.isEmpty() ? QString() : thoughts.last()) +
           QStringLiteral(" ") + gate;
}

}  // namespace qf::CandidatePicker
