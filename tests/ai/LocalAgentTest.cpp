/*
 * Drives the agent that talks to a chat-completions server through scripted HTTP replies, and
 * checks both what it sends and what it does with the answers. The run edits a desk made from a
 * test photo, and the requests kept by the server are then parsed to see how the conversation
 * grew: a system message, an opening message with pictures, then an answer and its result for each
 * turn. Unusable answers are asked for again within the same turn, while connection and HTTP
 * status errors end the run at once. Schema and address helpers are tested alone, without a
 * server.
 */
#include <gtest/gtest.h>

#include "AgentDeskPhoto.h"
#include "engine/ai/AIError.h"
#include "engine/ai/AgentBrief.h"
#include "engine/ai/AgentError.h"
#include "engine/ai/AgentPrompt.h"
#include "engine/ai/ChatCompletions.h"
#include "engine/ai/LocalAgent.h"

using namespace qf;
using agenttest::DeskPhoto;
using agenttest::ScriptServer;
using json::Json;
using qftest::HttpReply;

namespace {

// Wraps the text as choices[0].message.content, the place where a chat-completions client looks
// for the answer. The extra brace level makes "choices" an array of one object rather than an
// object.
HttpReply answer(const std::string& content) {
    return HttpReply::text(Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump());
}

// Keeps the order of arrival, so index i is the i-th request, repairs included. A body that is not
// valid JSON makes the parse throw and fails the calling test.
std::vector<Json> bodies(const ScriptServer& server) {
    std::vector<Json> out;
    for (const auto& seen : server.requests()) out.push_back(Json::parse(seen.body));
    return out;
}

// A message whose content is a plain string counts as 0 pictures, so system, assistant and repair
// messages can be passed as well as those made of parts.
int images(const Json& message) {
    int n = 0;
    if (message["content"].is_array())
        for (const Json& part : message["content"]) n += part["type"] == "image_url";
    return n;
}

using K = AgentStep::Kind;

}  // namespace

TEST(ChatCompletions, SchemasValuesAndElision) {
    const json::OrderedJson action = LocalAgent::actionSchema();
    // Collected in iteration order and compared as a list, so moving a property fails the test
    // even when the set of names is unchanged.
    std::vector<std::string> keys;
    for (const auto& [key, value] : action["properties"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"thought", "action", "adjustments", "which", "style", "strength", "summary"}));
    EXPECT_EQ(action["required"], json::OrderedJson::array({"thought", "action", "adjustments"}));
    EXPECT_EQ(action["properties"]["style"]["enum"].size(), 9u);
    // The schema of the action and the one of the set_adjustments tool must stay equal. The
    // conversion to Json gives both sides one type for the comparison.
    for (const AgentBrief::Tool& tool : AgentBrief::tools())
        if (tool.name == "set_adjustments") EXPECT_EQ(Json(action["properties"]["adjustments"]), tool.schema);
    // Compared as text, so key order counts too. Choices are numbered from 1: a count of 6 gives 1
    // to 6, with no 0.
    EXPECT_EQ(chat::choiceSchema(6).dump(),
              R"({"type":"object","properties":{"thought":{"type":"string","maxLength":400},"choice":{"type":"integer",)"
              R"("enum":[1,2,3,4,5,6]}},"required":["thought","choice"]})");

    // Adjustments may stand beside "action" instead of inside "adjustments"; what is not an
    // adjustment, here the thought and the action, is dropped.
    EXPECT_EQ(chat::values(Json::parse(R"({"thought":"t","action":"set_adjustments","exposure":0.3})")),
              Json({{"exposure", 0.3}}));
    // When both places name the same slider the top level wins: exposure is 0.4, not the nested
    // 0.1, while contrast 5 is still taken from the nested object.
    EXPECT_EQ(chat::values(Json::parse(R"({"action":"x","adjustments":{"exposure":0.1,"contrast":5},"exposure":0.4,"which":"a"})")),
              Json({{"exposure", 0.4}, {"contrast", 5}}));
    EXPECT_EQ(chat::endpoint("http://h:1/v1/"), "http://h:1/v1/chat/completions");

    json::OrderedJson conversation = json::OrderedJson::array(
        {{{"role", "system"}, {"content", "s"}},
         {{"role", "user"}, {"content", {chat::textPart("a"), chat::imagePart({1, 2})}}},
         {{"role", "user"}, {"content", {chat::textPart("b"), chat::imagePart({3})}}}});
    // The first message with a picture keeps it; in the later one the picture becomes a short text
    // part at the same index, so the number of parts does not change.
    chat::elideImages(conversation);
    EXPECT_EQ(conversation[1]["content"][1]["type"], "image_url");
    EXPECT_EQ(conversation[2]["content"][1], json::OrderedJson({{"type", "text"}, {"text", "[ảnh đã xem trước đó]"}}));
}

// Four answers make three turns, because the second answer is unusable and the third replaces it
// within turn 2. The tests of the messages below depend on that count.
TEST(LocalAgent, TurnsRepairsAndTheFinish) {
    const DeskPhoto photo;
    const std::unique_ptr<AgentDesk> desk = photo.desk();
    // In order: an object with prose around it and its slider at the top level, an answer without
    // braces, a view with an empty thought, and a finish without a summary.
    ScriptServer server({
        answer(R"(Tôi sẽ làm sáng. {"thought": "Hơi tối", "action": "set_adjustments", "exposure": 0.3} Xong.)"),
        answer("không có ngoặc"),
        answer(R"({"thought": "", "action": "view_photo", "adjustments": {}})"),
        answer(R"({"thought": "Đẹp rồi", "action": "finish", "adjustments": {}})"),
    });
    LocalAgent agent(QString::fromStdString(server.url("/v1/")), "qwen");
    std::vector<std::pair<K, QString>> rows;
    const QString summary =
        agent.run("Sáng hơn", *desk, 8, [] { return false; }, [&](const AgentStep& s) { rows.emplace_back(s.kind, s.text); });
    // The finish carries no "summary", so its thought is returned instead.
    EXPECT_EQ(summary, "Đẹp rồi");
    EXPECT_DOUBLE_EQ(desk->currentRecipe().exposure, 0.3);
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0], std::make_pair(K::action, QString("Đọc bảng phân tích và xem ảnh")));
    // Each turn logs its thought before its action. The empty thought of the view_photo turn
    // leaves no row, which is why the view's action directly follows the result of turn 1.
    EXPECT_EQ(rows[1], std::make_pair(K::thought, QString("Hơi tối")));
    EXPECT_EQ(rows[2], std::make_pair(K::action, QString("Chỉnh: exposure 0.3")));
    EXPECT_EQ(rows[3].first, K::result);
    EXPECT_EQ(rows[4], std::make_pair(K::action, QString("Xem ảnh đang chỉnh")));  // no result row for view_photo
    EXPECT_EQ(rows[5], std::make_pair(K::thought, QString("Đẹp rồi")));
    EXPECT_EQ(rows[6], std::make_pair(K::action, QString("Hoàn tất")));
    EXPECT_EQ(rows.size(), 7u);

    const std::vector<Json> sent = bodies(server);
    // One request per scripted answer: turn 1, turn 2, the repair of turn 2, and turn 3.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(server.requests()[0].target, "/v1/chat/completions");
    const Json& first = sent[0];
    EXPECT_EQ(first["model"], "qwen");
    EXPECT_EQ(first["max_tokens"], 1600);
    EXPECT_EQ(first["temperature"], 0);
    EXPECT_EQ(first["chat_template_kwargs"]["enable_thinking"], false);
    EXPECT_EQ(first["response_format"]["json_schema"]["name"], "agent_action");
    // The schema goes out in its own key order.
    EXPECT_NE(server.requests()[0].body.find(R"("properties":{"thought":{"type":"string"},"action":)"), std::string::npos);
    const std::string system = first["messages"][0]["content"];
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    // The same test is used on the other long texts below.
    EXPECT_EQ(system.rfind(agentSystemPrompt().toStdString() + "\nMỗi lượt, trả về đúng MỘT hành động", 0), 0u);
    EXPECT_NE(system.find("\n- get_photo_report: "), std::string::npos);
    EXPECT_NE(system.back(), '\n');
    const Json& opening = first["messages"][1];
    EXPECT_EQ(images(opening), 1);  // unedited: the original only
    const std::string opener = opening["content"][0]["text"];
    EXPECT_EQ(opener.rfind("Yêu cầu của người dùng: Sáng hơn\n\nẢnh dưới đây là ẢNH GỐC như máy chụp. Hãy nhìn kỹ trước "
                           "khi chỉnh.\n\nSố đo của phần mềm (chỉ để tham khảo):\n", 0), 0u);

    // Turn 2: the result of turn 1, then the repair of an answer without braces.
    const Json& repair = sent[2]["messages"];
    // Counted from the end, the third request holds the repair text (n - 1), the unusable answer
    // (n - 2), the result of turn 1 (n - 3) and the answer of turn 1 (n - 4).
    const std::size_t n = repair.size();
    // An answer without any braces goes into the conversation as an empty object. One that does
    // hold an object is repeated as it came, as the babbling server further down shows.
    EXPECT_EQ(repair[n - 2], Json({{"role", "assistant"}, {"content", "{}"}}));
    EXPECT_EQ(repair[n - 1]["content"], "Câu trả lời vừa rồi không đúng dạng JSON yêu cầu. Hãy trả lời lại đúng một "
                                        "object JSON có thought, action và adjustments.");
    const std::string result = repair[n - 3]["content"][0]["text"];
    EXPECT_EQ(result.rfind("Kết quả: ", 0), 0u);
    // The limit is 8 and one turn is used, so 7 remain.
    EXPECT_TRUE(result.ends_with("\n(Còn 7 lượt.)")) << result;
    EXPECT_EQ(repair[n - 4]["content"],
              R"({"thought": "Hơi tối", "action": "set_adjustments", "exposure": 0.3})");  // cut to the object
    // Turn 3: the view's pictures go to the model; earlier ones are elided.
    const Json& last = sent[3]["messages"];
    EXPECT_GE(images(last.back()), 1);
    EXPECT_EQ(images(last[1]), 1);
    // Starts behind the system and opening messages, and i + 1 < size leaves out the newest
    // message, so the loop covers just those whose pictures must be gone.
    for (std::size_t i = 2; i + 1 < last.size(); ++i) EXPECT_EQ(images(last[i]), 0) << i;
}

TEST(LocalAgent, LimitsEditedPhotosAndFailures) {
    const DeskPhoto photo;
    Adjustments edited;
    edited.exposure = 0.5;
    const std::unique_ptr<AgentDesk> desk = photo.desk(edited);
    // This single answer has to serve the three requests of the one-step run below, so the agent
    // meets the same empty set_adjustments each time.
    ScriptServer server({answer(R"({"thought": "t", "action": "set_adjustments", "adjustments": {}})")});
    LocalAgent agent(QString::fromStdString(server.url("/v1")), "m");
    std::vector<std::pair<K, QString>> rows;
    const AgentLog log = [&](const AgentStep& s) { rows.emplace_back(s.kind, s.text); };

    // With no steps allowed the opening row is logged but nothing is sent, so that row comes
    // before the first request.
    EXPECT_TRUE(agent.run("x", *desk, 0, [] { return false; }, log).startsWith("Đã đến số bước tối đa."));
    EXPECT_EQ(rows, (std::vector<std::pair<K, QString>>{{K::action, "Đọc bảng phân tích và xem ảnh"}}));
    EXPECT_TRUE(server.requests().empty());

    // An empty set_adjustments is repaired twice, then applied as it is; the
    // step limit follows the one turn.
    EXPECT_TRUE(agent.run("x", *desk, 1, [] { return false; }, log).startsWith("Đã đến số bước tối đa."));
    const std::vector<Json> sent = bodies(server);
    // The first request plus two repairs, all inside a limit of one step: asking again does not
    // use up a turn.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(images(sent[0]["messages"][1]), 2);  // edited: the original, then the edit
    EXPECT_NE(sent[0]["messages"][1]["content"][0]["text"].get<std::string>().find(
                  "Ảnh 1 là ẢNH GỐC như máy chụp; ảnh 2 là bản đang chỉnh hiện tại."),
              std::string::npos);
    // An empty set_adjustments gets its own repair text, different from the one for an answer that
    // is not JSON.
    EXPECT_EQ(sent[1]["messages"].back()["content"].get<std::string>().rfind("Bạn chọn set_adjustments nhưng", 0), 0u);

    // A dead server ends the run at once with its own error, not three tries.
    LocalAgent dead("http://127.0.0.1:1/v1", "m");
    EXPECT_THROW(dead.run("x", *desk, 8, [] { return false; }, log), AIError);
    // A server error status too.
    ScriptServer failing({HttpReply::text("nope").withStatus(500)});
    LocalAgent broken(QString::fromStdString(failing.url("/v1")), "m");
    try {
        broken.run("x", *desk, 8, [] { return false; }, log);
        // Reached when no exception came; without it a run that ended normally would pass
        // unnoticed. The other try blocks use it in the same way.
        ADD_FAILURE();
    } catch (const AgentError& e) {
        EXPECT_EQ(e, AgentError::httpError(500, "nope"));
    }
    // A 500 status is not treated as an unusable answer: there is no second request.
    EXPECT_EQ(failing.requests().size(), 1u);
    // Three unusable answers in one turn.
    ScriptServer babbling({answer("{\"no\": 1}")});
    LocalAgent babbler(QString::fromStdString(babbling.url("/v1")), "m");
    try {
        babbler.run("x", *desk, 8, [] { return false; }, log);
        ADD_FAILURE();
    } catch (const AgentError& e) {
        EXPECT_EQ(e.description(), "AI trả lời không đúng dạng.");
    }
    EXPECT_EQ(babbling.requests().size(), 3u);
    // Messages 0 and 1 are the system and opening ones, so index 2 is the echo of the first
    // unusable answer.
    EXPECT_EQ(Json::parse(babbling.requests()[1].body)["messages"][2]["content"], "{\"no\": 1}");  // repeated as it came
}

TEST(LocalAgent, ChooseAsksOnceMore) {
    const std::vector<std::uint8_t> sheet = {0xFF, 0xD8, 0xFF, 0xD9};
    // The first choice, 7, lies outside 1 to 6 and is asked for again; the second is accepted
    // although code fences surround the object.
    ScriptServer good({answer(R"({"thought": "rõ", "choice": 7})"), answer(R"(```{"thought": "rõ", "choice": 4}```)")});
    LocalAgent agent(QString::fromStdString(good.url("/v1")), "local");
    EXPECT_EQ(agent.choose(sheet, "Chọn", 6), (AgentChoice{4, "rõ"}));
    const Json body = Json::parse(good.requests()[0].body);
    EXPECT_EQ(body["response_format"]["json_schema"]["schema"]["properties"]["choice"]["enum"], Json::array({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(body["messages"].size(), 1u);
    EXPECT_EQ(body["messages"][0]["content"][0]["text"], "Chọn");
    // The sheet travels inside the request as a data URL. Its four bytes encode as "/9j/" for the
    // first three and "2Q==" for the last one with padding.
    EXPECT_EQ(body["messages"][0]["content"][1]["image_url"]["url"], "data:image/jpeg;base64,/9j/2Q==");

    // A number given as a string, with no thought beside it, is not usable. The second request
    // brings the same answer, and then choose gives up with an error.
    ScriptServer bad({answer(R"({"choice": "2"})")});
    // The address is read when a call is made, so the same agent can be pointed at another server
    // between calls.
    agent.baseURL = QString::fromStdString(bad.url("/v1"));
    EXPECT_THROW(agent.choose(sheet, "Chọn", 6), AgentError);
    EXPECT_EQ(bad.requests().size(), 2u);
}

// The path is added before the query, and a fragment is dropped. For "/v1/?k=1" the trailing slash
// goes first, then the path is joined, then "?k=1" is put back.
TEST(ChatCompletions, AFragmentOrQueryAfterTheAddressKeepsThePath) {
    struct Case {
        const char* base;
        const char* endpoint;
    } cases[] = {
        {"http://10.0.0.5:8000/v1/", "http://10.0.0.5:8000/v1/chat/completions"},
        {"http://10.0.0.5:8000/v1#máy ở phòng khách", "http://10.0.0.5:8000/v1/chat/completions"},
        {"http://10.0.0.5:8000/v1/?k=1", "http://10.0.0.5:8000/v1/chat/completions?k=1"},
        {"http://10.0.0.5:8000/v1?k=1#x", "http://10.0.0.5:8000/v1/chat/completions?k=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chat::endpoint(QString::fromUtf8(c.base)), c.endpoint) << c.base;
    }
    // The same rule holds for a path other than the chat one.
    EXPECT_EQ(chat::address(QStringLiteral("http://h/v1#x"), "models"), "http://h/v1/models");
}

TEST(LocalAgent, DeeplyNestedRepliesAreRefusedNotFollowed) {
    const DeskPhoto photo;
    const std::unique_ptr<AgentDesk> desk = photo.desk();
    // One million levels, far deeper than a parser that recurses once per level could follow on an
    // ordinary stack. The brackets are balanced, so depth is what makes the text unusable.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    const AgentLog log = [](const AgentStep&) {};
    // Nested in the answer's "adjustments", and nested in the reply body itself.
    for (const HttpReply& reply :
         {answer(R"({"thought": "t", "action": "set_adjustments", "adjustments": {"contrast": )" + deep + "}}"),
          HttpReply::text(R"({"choices": )" + deep + "}")}) {
        // A new server for each reply keeps the request count at three per case.
        ScriptServer server({reply});
        LocalAgent agent(QString::fromStdString(server.url("/v1")), "m");
        try {
            agent.run("x", *desk, 8, [] { return false; }, log);
            ADD_FAILURE() << "no failure";
        } catch (const AgentError& e) {
            EXPECT_EQ(e.kind, AgentError::Kind::badReply);
        }
        EXPECT_EQ(server.requests().size(), 3u);  // asked again twice, like any unusable answer
    }
    // Neither reply may leave a trace on the desk, even though the first one names a real action
    // and a slider.
    EXPECT_EQ(desk->currentRecipe(), Adjustments{});
}
