/*
 * Settles which recipe an automatic edit ends with and leaves it in the desk. finish first runs
 * the measured check, then may let aiApproves put the surviving recipe against the reference in
 * two rounds. Its verdict can only replace that recipe with the reference, never alter it.
 * Rendering and the measured check go through the desk's queue, while the questions to the model
 * are asked outside it.
 */
#include "engine/ai/QualityGateFinish.h"

#include <QStringList>

#include "core/Localization.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/CandidatePicker.h"
#include "engine/ai/PhotoAgent.h"
#include "engine/ai/ReplyLanguage.h"
#include "engine/analysis/QualityGate.h"

namespace qf::QualityGate {

// The text does not say which tile is the edit, so one question serves both tile orders. Its
// answer 3, no clear winner, must stay in step with the count and the vote test in aiApproves.
QString approvalPrompt(const std::optional<QString>& request) {
    QString p = QStringLiteral(
        "Bạn là chuyên viên hậu kỳ ảnh, kiểm tra lần cuối trước khi giao ảnh cho khách.\nẢnh ghép là 2 phiên bản của "
        "CÙNG một tấm ảnh, số 1 và số 2 ở góc trên bên trái (thứ tự ngẫu nhiên).\n");
    if (request) p += QStringLiteral("Người dùng yêu cầu: ") + *request + QStringLiteral("\n");
    p += QStringLiteral(
        "\nNhìn kỹ từng bản, tìm lỗi: ám màu, da đỏ hay loang, cháy trắng mất chi tiết, tối bí, bệt đục, màu quá đậm, "
        "nhiễu hạt.\n- Chọn 1 hoặc 2 nếu bản đó đẹp hơn RÕ RÀNG hoặc bản kia có lỗi rõ.\n- Chọn 3 nếu cả hai đều tốt, "
        "khác nhau ít, khó nói bản nào hơn.\nTrả lời JSON: thought (1 câu tiếng Việt nói lý do), choice (1, 2 hoặc "
        "3).");
    return p + replyLanguageNote();
}

Approval aiApproves(const Adjustments& edit, const Adjustments& reference, AgentDesk& desk, PhotoAgent& agent,
                    const std::optional<QString>& request, const std::function<bool()>& cancelled) {
    const auto stopped = [&cancelled] { return cancelled && cancelled(); };
    // An empty result means keep the edit with no reason; finish then adds no verdict line to its
    // summary.
    if (stopped()) return {};
    std::optional<imaging::Bitmap> editImage, referenceImage;
    desk.onQueue([&] {
        editImage = desk.render(edit, 640);
        referenceImage = desk.render(reference, 640);
    });
    if (!editImage || !referenceImage) return {};
    const QString question = approvalPrompt(request);
    QStringList thoughts;
    int votesForReference = 0;
    for (int round = 1; round <= 2; ++round) {
        // The edit is tile 1 in the first round and tile 2 in the second, so a preference for a
        // position cannot win both.
        const bool editFirst = round == 1;
        const auto contact = CandidatePicker::sheet(
            editFirst ? std::vector{*editImage, *referenceImage} : std::vector{*referenceImage, *editImage}, 640);
        if (!contact) return {};
        // The renders take a while: a stop pressed meanwhile sends nothing.
        if (stopped()) return {};
        AgentChoice answer;
        try {
            // The count is 3 for two tiles because the tie is an answer too, and choices must lie
            // within 1..count.
            answer = agent.choose(*contact, question, 3);
        } catch (...) {
            // The comparison is a last look, not a gate: a failed question keeps the edit.
            return {};
        }
        thoughts << answer.thought;
        // Counts a vote when the chosen tile is the reference: 2 in round one, 1 in round two. A
        // model that answers 1 both times gives one vote, and a 3 gives none.
        if (answer.choice != 3 && (answer.choice == 1) != editFirst) ++votesForReference;
    }
    // Both rounds must prefer the reference to drop the edit; a split or a tie keeps it. The
    // reason comes from round two when dropping and from round one when keeping.
    if (votesForReference == 2) return {false, thoughts[1]};
    return {true, thoughts[0]};
}

QString finish(AgentDesk& desk, PhotoAgent* agent, const Adjustments& reference,
               const std::optional<QString>& request, const std::function<bool()>& cancelled, const AgentLog& log) {
    if (log) log(AgentStep::make(AgentStep::Kind::action, qfTr("Tự kiểm tra trước khi hoàn thành")));
    std::vector<QRectF> faces;
    for (const FaceInfo& f : desk.analysis.stats.faces)
        if (f.rect.width() > 0.015) faces.push_back(f.rect);
    Result result;
    desk.onQueue([&] {
        result = check(desk.currentRecipe(), reference, *desk.src, faces, *desk.pipeline, desk.context);
    });
    QStringList lines{result.summary()};
    Adjustments final = result.adjustments;
    // After a revert the recipe already is the reference, so there is nothing left to compare.
    if (!result.revertedToReference && agent) {
        const Approval approval = aiApproves(result.adjustments, reference, desk, *agent, request, cancelled);
        if (!approval.keep) {
            final = reference;
            lines << qfTr("AI so lần cuối: bản gốc đẹp hơn, giữ ảnh gốc. ") + approval.why;
        } else if (!approval.why.isEmpty()) {
            lines << qfTr("AI so lần cuối: giao bản đã chỉnh. ") + approval.why;
        }
    }
    // Runs on every path, so the desk holds the chosen recipe before the result row is logged.
    desk.replace(final);
    const QString text = lines.join(QStringLiteral(" "));
    if (log) log(AgentStep::make(AgentStep::Kind::result, text));
    return text;
}

}  // namespace qf::QualityGate
