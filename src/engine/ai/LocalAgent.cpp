/*
 * Edits a photo by talking to a chat-completions server, one JSON action per turn. The run opens a
 * conversation with the system text, the request and the pictures; each turn then asks for a
 * reply, has a malformed one repaired, turns the action into tool input, performs it on the desk
 * and appends the result as the next user message. Choosing from a sheet of candidates is a
 * separate path with a single question and no desk. The conversation is local to a call, so only
 * the server address and the model name carry over from one call to the next.
 */
#include "engine/ai/LocalAgent.h"

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Localization.h"
#include "engine/ai/AgentBrief.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentPrompt.h"
#include "engine/ai/ReplyLanguage.h"
#include "engine/ai/ChatCompletions.h"
#include "engine/ai/ClaudeAgent.h"
#include "recipe/PhotoStyle.h"

namespace qf {

namespace {

// The content is either a plain string or an array of text and image parts; it comes by value so
// that picture data can be moved in.
json::OrderedJson message(const char* role, json::OrderedJson content) {
    return {{"role", role}, {"content", std::move(content)}};
}

// Null stands for text that is not JSON. Callers test for an object, which turns away null and
// valid JSON of another shape, such as a bare number, in one check.
json::Json parsed(const QString& reply) {
    try {
        return json::read(reply.toStdString());
    } catch (const json::Json::exception&) {
        return nullptr;
    }
}

// Checks the shape only: an action name outside the schema's list still counts as usable and is
// passed on to the desk.
bool usable(const json::Json& answer) {
    const auto action = answer.is_object() ? answer.find("action") : answer.end();
    return answer.is_object() && action != answer.end() && action->is_string();
}

// The tool's input from the answer.
json::Json parameters(const std::string& action, const json::Json& answer) {
    // The pointer leads into answer and is valid only while answer lives; null means the key is
    // absent.
    const auto member = [&](const char* key) -> const json::Json* {
        const auto it = answer.find(key);
        return it == answer.end() ? nullptr : &*it;
    };
    if (action == "view_photo") {
        const json::Json* which = member("which");
        return {{"which", which && which->is_string() ? *which : json::Json("edited")}};
    }
    if (action == "set_adjustments") return chat::values(answer);
    if (action == "apply_style") {
        const json::Json* style = member("style");
        const json::Json* strength = member("strength");
        // A missing style or strength gets a default, but a value that is present goes through
        // with whatever type the model gave it.
        return {{"style", style ? *style : json::Json("natural")}, {"strength", strength ? *strength : json::Json(1)}};
    }
    if (action == "finish") {
        // The closing text falls back from summary to thought to a fixed sentence, so a finish
        // without a summary still has something to show.
        if (const json::Json* summary = member("summary")) return {{"summary", *summary}};
        if (const json::Json* thought = member("thought")) return {{"summary", *thought}};
        return {{"summary", qfTr("Đã chỉnh xong.").toStdString()}};
    }
    // Reached for a name that is none of the four actions.
    return json::Json::object();
}

}  // namespace

// Built on the first call and shared afterwards. The ordered JSON type keeps the properties as
// inserted, which is what puts thought ahead of action.
const json::OrderedJson& LocalAgent::actionSchema() {
    static const json::OrderedJson schema = [] {
        json::OrderedJson styles = json::OrderedJson::array();
        for (std::string_view raw : EnumText<PhotoStyle>::raw) styles.push_back(std::string(raw));
        json::OrderedJson adjustments;
        // The schema is copied from the tool list so that the sliders are described in one place;
        // the lookup depends on the tool keeping exactly this name.
        for (const AgentBrief::Tool& tool : AgentBrief::tools())
            if (tool.name == QLatin1String("set_adjustments")) adjustments = tool.schema;
        json::OrderedJson properties;
        properties["thought"] = {{"type", "string"}};
        properties["action"] = {{"type", "string"},
                                {"enum", {"view_photo", "set_adjustments", "apply_style", "finish"}}};
        properties["adjustments"] = std::move(adjustments);
        properties["which"] = {{"type", "string"}, {"enum", {"edited", "original"}}};
        properties["style"] = {{"type", "string"}, {"enum", std::move(styles)}};
        properties["strength"] = {{"type", "number"}};
        properties["summary"] = {{"type", "string"}};
        json::OrderedJson s;
        s["type"] = "object";
        s["properties"] = std::move(properties);
        // adjustments is required for the other actions as well, which is why the system text
        // tells the model to send an empty object with them.
        s["required"] = {"thought", "action", "adjustments"};
        return s;
    }();
    return schema;
}

// The four action names are written out in this text and must stay in step with the enum in
// actionSchema and the branches of parameters.
QString LocalAgent::systemText() {
    QString text = agentSystemPrompt() + replyLanguageNote();
    text += QStringLiteral(
        "\nMỗi lượt, trả về đúng MỘT hành động dạng JSON: thought (1–2 câu suy nghĩ), action (một trong view_photo, "
        "set_adjustments, apply_style, finish) và tham số: với set_adjustments thì ĐẶT CÁC THANH CẦN ĐỔI VÀO "
        "\"adjustments\", ví dụ {\"thought\": \"…\", \"action\": \"set_adjustments\", \"adjustments\": "
        "{\"people_exposure\": 0.4, \"raw_temperature\": 5000}}; với hành động khác để \"adjustments\": {}. view_photo "
        "dùng which; apply_style dùng style và strength; finish dùng summary. Các hành động:\n");
    QStringList lines;
    for (const AgentBrief::Tool& tool : AgentBrief::tools())
        lines << QStringLiteral("- ") + tool.name + QStringLiteral(": ") + tool.description;
    return text + lines.join(u'\n');
}

// Asks the same question at most twice; a rejected answer is not added to the conversation. Only
// the answer's content is retried: an exception from the request leaves at once.
AgentChoice LocalAgent::choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) {
    json::OrderedJson content = json::OrderedJson::array({chat::textPart(prompt), chat::imagePart(sheet)});
    const json::OrderedJson conversation = json::OrderedJson::array({message("user", std::move(content))});
    const json::OrderedJson schema = chat::choiceSchema(count);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const json::Json answer = parsed(chat::ask(baseURL, model, conversation, schema));
        if (!answer.is_object()) continue;
        const auto choice = answer.find("choice");
        if (choice == answer.end() || !choice->is_number()) continue;
        // With a count of 4, an answer of 4.7 becomes 4 and passes, while 0.9 becomes 0 and is
        // refused, as is 5.
        const double whole = std::trunc(choice->get<double>());  // range checked before any conversion
        if (!std::isfinite(whole) || whole < 1 || whole > count) continue;
        const auto thought = answer.find("thought");
        return {int(whole), thought != answer.end() && thought->is_string()
                                ? QString::fromStdString(thought->get<std::string>())
                                : QString()};
    }
    throw AgentError::of(AgentError::Kind::badReply);
}

// Ends in one of four ways: the desk reports a finish, the turns run out, a cancel is seen between
// turns, or an exception leaves. Edits already performed stay on the desk in each case.
QString LocalAgent::run(const QString& instruction, AgentDesk& desk, int maxSteps,
                        const std::function<bool()>& cancelled, const AgentLog& log) {
    json::OrderedJson conversation = json::OrderedJson::array({message("system", systemText().toStdString())});
    const Adjustments now = desk.currentRecipe();
    // An untouched photo would give two equal pictures, so only the original is sent then; the
    // wording of the first message depends on the same flag.
    const bool unedited = now == AgentDesk::uneditedRecipe(now);
    json::OrderedJson first = json::OrderedJson::array();
    first.push_back(chat::textPart(
        QStringLiteral("Yêu cầu của người dùng: ") + instruction + QStringLiteral("\n\n") +
        (unedited ? QStringLiteral("Ảnh dưới đây là ẢNH GỐC như máy chụp.")
                  : QStringLiteral("Ảnh 1 là ẢNH GỐC như máy chụp; ảnh 2 là bản đang chỉnh hiện tại.")) +
        QStringLiteral(" Hãy nhìn kỹ trước khi chỉnh.\n\nSố đo của phần mềm (chỉ để tham khảo):\n") + desk.report()));
    if (auto original = desk.picture(true, 768)) first.push_back(chat::imagePart(*original));
    if (!unedited)
        if (auto edited = desk.picture(false, 768)) first.push_back(chat::imagePart(*edited));
    conversation.push_back(message("user", std::move(first)));
    log(AgentStep::make(AgentStep::Kind::action, qfTr("Đọc bảng phân tích và xem ảnh")));

    const auto stepLimit = [&] {
        QString text = qfTr("Đã đến số bước tối đa.");
        std::optional<QString> rescued;
        // rescued is read on the next line, so the queued job has to be finished when onQueue
        // returns.
        desk.onQueue([&] { rescued = desk.rescueHighlights(); });
        if (rescued) text += u' ' + *rescued;
        return text;
    };
    // A limit of 0 must be caught here: the loop compares turn + 1 with the limit only after a
    // full turn, and 1 is already past 0.
    if (maxSteps == 0) return stepLimit();
    if (cancelled && cancelled()) return qfTr("Đã dừng.");

    for (int turn = 0;; ++turn) {
        // One turn: the request, repaired at most twice when the answer's shape is wrong.
        QString reply;
        json::Json answer;
        std::string action;
        // repairs starts at 0 in each turn, but the messages a repair adds stay in the
        // conversation for the later turns.
        for (int repairs = 0;; ++repairs) {
            try {
                reply = chat::ask(baseURL, model, conversation, actionSchema());
            } catch (const AgentError& e) {
                // Only a reply of the wrong shape is repaired: content without
                // braces, a 200 without an answer. Other statuses end the run.
                if (e.kind != AgentError::Kind::badReply && !(e.kind == AgentError::Kind::http && e.status == 200))
                    throw;
                // The failed call left the previous attempt's text in reply; clearing it keeps
                // that text from being parsed a second time and sends this attempt down the repair
                // path.
                reply.clear();
            } catch (const json::Json::exception&) {
                reply.clear();  // a 200 whose body is not JSON
            }
            answer = parsed(reply);
            if (!usable(answer)) {
                // Attempts 0 and 1 add a complaint and ask again; attempt 2, the third request of
                // the turn, gives up.
                if (repairs == 2) throw AgentError::of(AgentError::Kind::badReply);
                // The rejected answer goes in ahead of the complaint about it, with {} in place of
                // an empty one, so assistant and user messages keep alternating.
                conversation.push_back(message("assistant", reply.isEmpty() ? std::string("{}") : reply.toStdString()));
                conversation.push_back(message(
                    "user", std::string("Câu trả lời vừa rồi không đúng dạng JSON yêu cầu. Hãy trả lời lại đúng một object "
                                        "JSON có thought, action và adjustments.")));
                continue;
            }
            action = answer["action"].get<std::string>();
            // This shares the counter with the shape repairs. On the third attempt an empty set of
            // values is accepted and goes to the desk as it is.
            if (action == "set_adjustments" && chat::values(answer).empty() && repairs < 2) {
                conversation.push_back(message("assistant", reply.toStdString()));
                conversation.push_back(message(
                    "user", std::string("Bạn chọn set_adjustments nhưng \"adjustments\" đang trống. Hãy trả lời lại, đặt "
                                        "các giá trị bạn vừa nêu trong thought vào \"adjustments\", ví dụ "
                                        "{\"people_exposure\": 0.4, \"contrast\": 10}.")));
                continue;
            }
            break;
        }
        conversation.push_back(message("assistant", reply.toStdString()));
        // Setting the variable to any value, even an empty one, prints each accepted reply.
        if (std::getenv("QF_AGENT_DEBUG")) std::fprintf(stderr, "REPLY %s\n", reply.toUtf8().constData());
        if (const auto thought = answer.find("thought"); thought != answer.end() && thought->is_string() &&
                                                         !thought->get_ref<const std::string&>().empty())
            log(AgentStep::make(AgentStep::Kind::thought, QString::fromStdString(thought->get<std::string>())));

        const json::Json input = parameters(action, answer);
        const QString name = QString::fromStdString(action);
        log(AgentStep::make(AgentStep::Kind::action, ClaudeAgent::describe(name, input)));
        const AgentToolResult result = desk.perform(name, input);
        // Tested before the turns are counted, so a finish given in the very last turn still
        // returns its own summary.
        if (result.finished) return *result.finished;
        if (name != QLatin1String("view_photo")) log(AgentStep::make(AgentStep::Kind::result, result.text));

        // Runs before this turn's result is appended, so the pictures in that result are not
        // affected.
        chat::elideImages(conversation);
        // With 7 steps, turn 0 leaves 6. From turn 4 on, 2 or fewer are left and the message also
        // asks the model to finish.
        const int remaining = maxSteps - turn - 1;
        json::OrderedJson parts = json::OrderedJson::array();
        parts.push_back(chat::textPart(QStringLiteral("Kết quả: ") + result.text + QStringLiteral("\n(Còn ") +
                                       QString::number(remaining) +
                                       (remaining > 2 ? QStringLiteral(" lượt.)")
                                                      : QStringLiteral(" lượt. Hãy kết thúc bằng finish.)"))));
        for (const std::vector<std::uint8_t>& picture : result.images) parts.push_back(chat::imagePart(picture));
        conversation.push_back(message("user", std::move(parts)));
        // The limit is tested first, so a cancel during the last turn still returns the step-limit
        // text and runs the highlight rescue.
        if (turn + 1 == maxSteps) return stepLimit();
        if (cancelled && cancelled()) return qfTr("Đã dừng.");
    }
}

}  // namespace qf
