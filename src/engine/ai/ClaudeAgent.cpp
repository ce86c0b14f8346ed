/*
 * Runs the photo-editing conversation with Claude and the one-shot choice among numbered pictures.
 * Both go through send, which checks the key and passes a sleeper for the waits between retries.
 * In run, each step sends the whole conversation, appends the reply, carries out the requested
 * tools on the desk and appends their results as the next user message. The loop ends with a
 * summary, a reply without tool calls, a stop, the step limit or an exception. The conversation
 * lives only inside one run; the desk holds the edits.
 */
#include "engine/ai/ClaudeAgent.h"

#include "core/Localization.h"
#include "engine/ai/AgentBrief.h"
#include "engine/ai/AgentDesk.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentPrompt.h"
#include "engine/ai/ReplyLanguage.h"

namespace qf {

namespace {

// Translates the shared tool descriptions into the form the Messages API expects. Strict mode is
// set on each tool except set_adjustments.
json::Json toolList() {
    json::Json tools = json::Json::array();
    for (const AgentBrief::Tool& tool : AgentBrief::tools()) {
        json::Json t = {{"name", tool.name.toStdString()},
                        {"description", tool.description.toStdString()},
                        {"input_schema", tool.schema}};
        // set_adjustments carries free-form mixer and grading objects.
        if (tool.name != QLatin1String("set_adjustments")) t["strict"] = true;
        tools.push_back(std::move(t));
    }
    return tools;
}

// Tells the model how many turns are left. With 3 left it only states the number; from 2 down it
// also asks for finish, so that the run can end with a summary.
QString turnSuffix(int remaining) {
    return QStringLiteral("\n(Còn ") + QString::number(remaining) +
           (remaining <= 2 ? QStringLiteral(" lượt. Hãy kết thúc bằng finish.)") : QStringLiteral(" lượt.)"));
}

// A missing or non-string member gives an empty string, so comparisons with the result are simply
// false instead of throwing.
std::string textOf(const json::Json& object, const char* key) {
    const auto v = object.find(key);
    return v != object.end() && v->is_string() ? v->get<std::string>() : std::string();
}

}  // namespace

ClaudeAgent::ClaudeAgent(QString model, QString effort, QString apiKey, std::string endpoint)
    : model(std::move(model)), effort(std::move(effort)), apiKey(std::move(apiKey)), endpoint(std::move(endpoint)),
      sleeper() {}

json::Json ClaudeAgent::send(const json::Json& body, const messages::Sleeper& sleep) const {
    if (apiKey.trimmed().isEmpty()) throw AgentError::noKey();
    return messages::send(messages::request(endpoint, model, apiKey, body.dump()), sleep);
}

AgentChoice ClaudeAgent::choose(const std::vector<std::uint8_t>& sheet, const QString& prompt, int count) {
    // A choice has no stop callback, so the default sleeper is made without one here, unlike in
    // run.
    const json::Json reply =
        send(messages::chooseBody(model, effort, sheet, prompt, count), sleeper ? sleeper : messages::monotonicSleeper());
    // Checked before readChoice, since a refusal need not hold a choice to read.
    if (messages::stopReason(reply) == "refusal")
        throw AgentError::of(AgentError::Kind::refused, messages::refusalText(reply));
    const auto [choice, thought] = messages::readChoice(reply, count);
    return {choice, thought};
}

QString ClaudeAgent::run(const QString& instruction, AgentDesk& desk, int maxSteps,
                         const std::function<bool()>& cancelled, const AgentLog& log) {
    const QString system = agentSystemPrompt() + replyLanguageNote();
    const json::Json tools = toolList();
    // A retry wait ends when the run is stopped.
    messages::Sleeper sleep = messages::monotonicSleeper(cancelled);
    // A supplied sleeper knows nothing of the stop, so it is wrapped: once its wait is over, a
    // stopped run throws the cancelled error instead of sending again.
    if (sleeper)
        sleep = [&](std::chrono::seconds span) {
            sleeper(span);
            if (cancelled && cancelled()) throw http::Error(http::Failure::cancelled, "cancelled");
        };
    json::Json conversation = json::Json::array();
    conversation.push_back(
        {{"role", "user"},
         {"content", json::Json::array({messages::textBlock(
                         QStringLiteral("Yêu cầu của người dùng: ") + instruction +
                         QStringLiteral("\n\nHãy bắt đầu bằng get_photo_report và view_photo."))})}});
    QString lastThought;
    int performed = 0;  // tool calls carried out in this run
    for (int step = 0;; ++step) {
        // The limit is tested before sending, so maxSteps 3 allows requests at steps 0, 1 and 2,
        // and a limit of 0 sends nothing. This ending still lets the desk rescue highlights, on
        // its own queue, and adds the note it returns to the text.
        if (step == maxSteps) {
            QString text = lastThought.isEmpty() ? qfTr("Đã đến số bước tối đa.") : lastThought;
            std::optional<QString> rescued;
            desk.onQueue([&] { rescued = desk.rescueHighlights(); });
            if (rescued) text += u' ' + *rescued;
            return text;
        }
        // Polled once per step before the request, so the tool calls of the previous reply have
        // been dealt with by then.
        if (cancelled && cancelled()) return qfTr("Đã dừng.");

        const json::Json reply = send(messages::runBody(model, effort, system, tools, conversation), sleep);
        const auto content = reply.find("content");
        if (content == reply.end() || !content->is_array()) throw AgentError::of(AgentError::Kind::badReply);
        // All blocks are checked before any is stored or acted on; the loops below rely on each
        // being an object.
        for (const json::Json& block : *content)
            if (!block.is_object()) throw AgentError::of(AgentError::Kind::badReply);
        const std::string stop = messages::stopReason(reply);
        // The content goes back whole, tool_use blocks included, because each tool_result sent
        // later must refer to a call in the preceding assistant message.
        conversation.push_back({{"role", "assistant"}, {"content", *content}});

        // Texts are logged before the stop reason is examined, so the log keeps what the model
        // said even if the turn then fails. The last non-blank text is remembered across steps as
        // the fallback summary.
        for (const json::Json& block : *content) {
            if (textOf(block, "type") != "text" || !block.contains("text") || !block["text"].is_string()) continue;
            const QString text = QString::fromStdString(block["text"].get<std::string>());
            if (text.trimmed().isEmpty()) continue;
            log(AgentStep::make(AgentStep::Kind::thought, text));
            lastThought = text;
        }
        if (stop == "refusal") throw AgentError::of(AgentError::Kind::refused, messages::refusalText(reply));
        // A reply cut off at the token limit may hold an incomplete tool call, so none of its
        // calls are carried out.
        if (stop == "max_tokens") throw AgentError::of(AgentError::Kind::cutOff);

        // These pointers refer into reply, which stays unchanged until the end of this step.
        std::vector<const json::Json*> uses;
        for (const json::Json& block : *content)
            if (textOf(block, "type") == "tool_use") uses.push_back(&block);
        if (uses.empty()) return lastThought.isEmpty() ? qfTr("AI đã xong.") : lastThought;

        json::Json results = json::Json::array();
        std::optional<QString> summary;
        // Turns left after this one: with maxSteps 10, step 0 gives 9 and step 9 gives 0.
        const int remaining = maxSteps - step - 1;
        for (std::size_t i = 0; i < uses.size(); ++i) {
            const json::Json* use = uses[i];
            const QString id = QString::fromStdString(textOf(*use, "id"));
            // Of 40 calls in one reply, the first 32 are carried out and 8 get the error result,
            // or more if the run total is reached first. Rejected calls do not add to performed.
            if (i >= std::size_t(kMaxToolCallsPerReply) || performed >= kMaxToolCallsPerRun) {
                // Every call still gets its result, as the protocol wants.
                results.push_back({{"type", "tool_result"},
                                   {"tool_use_id", id.toStdString()},
                                   {"is_error", true},
                                   {"content", json::Json::array({messages::textBlock(QStringLiteral(
                                                   "Quá nhiều lệnh gọi công cụ; lệnh này không được thực hiện."))})}});
                continue;
            }
            ++performed;
            const QString name = QString::fromStdString(textOf(*use, "name"));
            // Missing or malformed input becomes an empty object, so the desk is still asked and
            // its answer goes back to the model.
            json::Json input = json::Json::object();
            if (const auto in = use->find("input"); in != use->end() && in->is_object()) input = *in;
            log(AgentStep::make(AgentStep::Kind::action, describe(name, input)));
            const AgentToolResult result = desk.perform(name, input);
            json::Json blocks = json::Json::array();
            for (const std::vector<std::uint8_t>& picture : result.images) blocks.push_back(messages::imageBlock(picture));
            blocks.push_back(messages::textBlock(result.text + turnSuffix(remaining)));
            results.push_back({{"type", "tool_result"}, {"tool_use_id", id.toStdString()}, {"content", std::move(blocks)}});
            if (name != QLatin1String("view_photo") && name != QLatin1String("get_photo_report"))
                log(AgentStep::make(AgentStep::Kind::result, result.text));
            // A finishing call does not end the loop: later calls in the same reply still run and
            // get results, and if several finish, the last summary counts.
            if (result.finished) summary = result.finished;
        }
        // All results of one reply travel together in a single user message, in the order of the
        // calls.
        conversation.push_back({{"role", "user"}, {"content", std::move(results)}});
        if (summary) return *summary;
    }
}

}  // namespace qf
