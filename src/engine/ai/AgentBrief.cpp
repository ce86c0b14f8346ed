/*
 * Builds the catalogue of tools offered to the photo-editing agent, each with a name, a Vietnamese
 * description and a JSON schema for its arguments. Small helpers make the schemas, build() puts
 * them together, and tools() keeps the finished list for the life of the program. Band names and
 * look codes are taken from the program's own tables, so the schemas follow those tables when they
 * change. Nothing here runs a tool; the code only describes them.
 */
#include "engine/ai/AgentBrief.h"

#include "engine/ai/AIAdvice.h"
#include "recipe/PhotoStyle.h"

namespace qf::AgentBrief {

namespace {

using json::Json;

// Makes an object schema that admits no properties beyond those listed. Each name in `required`
// should also appear in `properties`: with additional ones forbidden, a required but unlisted name
// could never be satisfied.
Json closedObject(Json properties, Json required) {
    return Json{{"type", "object"},
                {"properties", std::move(properties)},
                {"required", std::move(required)},
                {"additionalProperties", false}};
}

// The range stands only in the description, as text for the model. The schema sets no minimum or
// maximum, so a value such as 150 for "-100…100" still validates, and limits have to be applied
// where the value is used.
Json number(const char* description) { return Json{{"type", "number"}, {"description", description}}; }

// Describes the sliders, the colour mixer and the grading wheels as one flat object. It has no
// "required" list, which is why closedObject() is not used: the model sends just the values it
// wants to change, and an empty object is valid too.
Json setAdjustmentsSchema() {
    // Each key is the argument name the model will send, so renaming one here also means changing
    // the code that reads the tool's arguments. The descriptions carry the advice on sign and
    // usual strength, as with the negative values that recover highlights.
    static const std::pair<const char*, const char*> sliders[] = {
        {"exposure", "Phơi sáng EV"},
        {"contrast", "Tương phản"},
        {"highlights", "Vùng sáng (âm = cứu chi tiết)"},
        {"shadows", "Vùng tối (dương = mở bóng)"},
        {"whites", "Điểm trắng"},
        {"blacks", "Điểm đen"},
        {"temperature", "Nhiệt độ màu cho ảnh JPEG"},
        {"tint", "Sắc thái cho ảnh JPEG"},
        {"raw_temperature", "Nhiệt độ màu Kelvin cho ảnh RAW"},
        {"raw_tint", "Sắc thái cho ảnh RAW"},
        {"texture", "Kết cấu"},
        {"clarity", "Độ rõ nét"},
        {"dehaze", "Khử sương"},
        {"vibrance", "Độ rực màu"},
        {"saturation", "Độ bão hòa"},
        {"sharpening", "Làm nét"},
        {"noise_reduction", "Giảm nhiễu"},
        {"vignette", "Viền tối (âm) / sáng (dương)"},
        {"grain", "Hạt phim"},
        {"skin_even",
         "Đều màu da mặt 0…100: xóa vết đỏ, nhiễu màu trên da, giữ chi tiết (thường 30–50 khi có người)"},
        {"retouch_blemishes", "Xóa mụn, vết thâm nhỏ trên da mặt 0…100 (chân dung 20–40)"},
        {"retouch_eyes", "Sáng mắt 0…60 (nhẹ 15–30)"},
        {"retouch_under_eyes", "Giảm quầng thâm 0…70 (20–40)"},
        {"retouch_teeth", "Trắng răng 0…60 (chỉ khi thấy răng, 15–30)"},
        {"rotation", "Nắn thẳng, độ, dương = xoay phải"},
        {"people_exposure", "Phơi sáng riêng NGƯỜI (EV)"},
        {"people_contrast", "Tương phản riêng người"},
        {"people_temperature", "Nhiệt độ màu riêng người"},
        {"people_saturation", "Bão hòa riêng người"},
        {"people_clarity", "Độ rõ riêng người (âm = mịn da)"},
        {"background_exposure", "Phơi sáng riêng NỀN (EV)"},
        {"background_contrast", "Tương phản riêng nền"},
        {"background_temperature", "Nhiệt độ màu riêng nền"},
        {"background_saturation", "Bão hòa riêng nền"},
        {"background_clarity", "Độ rõ riêng nền"},
    };
    Json properties = Json::object();
    for (const auto& [key, description] : sliders) properties[key] = number(description);

    // The bands come from AIAdvisor::bands(), so a name outside that list does not fit the schema.
    Json bands = Json::array();
    for (const QString& band : AIAdvisor::bands()) bands.push_back(band.toStdString());
    // Only the band is required, so a row may shift the hue alone and leave out saturation and
    // luminance.
    Json item{{"type", "object"},
              {"properties",
               {{"band", {{"type", "string"}, {"enum", bands}}},
                {"hue", number("-100…100")},
                {"saturation", number("-100…100")},
                {"luminance", number("-100…100")}}},
              {"required", Json::array({"band"})}};
    properties["mixer"] = Json{{"type", "array"}, {"description", "Trộn màu HSL theo dải"}, {"items", item}};

    // One wheel schema is copied into the three tonal zones and the global entry, so a change here
    // reaches all four. Hue is an angle from 0 to 360, unlike the mixer's hue, which is a shift
    // from -100 to 100.
    const Json wheel{{"type", "object"},
                     {"properties",
                      {{"hue", number("0…360")}, {"saturation", number("0…100")}, {"luminance", number("-100…100")}}}};
    properties["grading"] = Json{{"type", "object"},
                                 {"description", "Phân màu ba vùng"},
                                 {"properties",
                                  {{"shadows", wheel},
                                   {"midtones", wheel},
                                   {"highlights", wheel},
                                   {"global", wheel},
                                   {"blending", number("0…100")},
                                   {"balance", number("-100…100")}}}};
    // Unknown names are refused at the top level only; the mixer rows and the wheels do not forbid
    // extra keys.
    return Json{{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

// Names and schemas must match what the code carrying out the calls expects. The descriptions also
// steer the order of work: read the report first, view the photo after each change, and finish
// with a summary.
std::vector<Tool> build() {
    // The enum lists the raw codes, not the translated names, so it does not depend on the
    // interface language.
    Json looks = Json::array();
    for (std::string_view code : EnumText<PhotoStyle>::raw) looks.push_back(std::string(code));
    // A tool without arguments still gets an empty object and an empty array, since a
    // default-constructed Json would be written as null.
    return {
        {QStringLiteral("get_photo_report"),
         QStringLiteral("Đọc bảng phân tích chi tiết của ảnh và số đo của chỉnh sửa hiện tại. Gọi đầu tiên, và khi "
                        "cần kiểm tra lại."),
         closedObject(Json::object(), Json::array())},
        {QStringLiteral("view_photo"),
         QStringLiteral("Xem ảnh (bản thu nhỏ). which = edited (đang chỉnh), original (ảnh gốc màu máy), both (cả hai "
                        "để so). Gọi sau mỗi lần chỉnh để tự đánh giá."),
         closedObject(Json{{"which", {{"type", "string"}, {"enum", {"edited", "original", "both"}}}}},
                      Json::array({"which"}))},
        {QStringLiteral("set_adjustments"),
         QStringLiteral("Đặt giá trị tuyệt đối cho các thanh chỉnh; chỉ gửi những thanh cần đổi. Trả về số đo mới sau "
                        "khi chỉnh."),
         setAdjustmentsSchema()},
        {QStringLiteral("apply_style"),
         QStringLiteral("Bắt đầu lại từ bản sửa tự động của phần mềm + một phong cách (giữ khung cắt). Dùng khi muốn "
                        "đổi hẳn hướng màu."),
         closedObject(Json{{"style", {{"type", "string"}, {"enum", looks}}},
                           {"strength", number("0…1.5, thường 0.4–1")}},
                      Json::array({"style", "strength"}))},
        {QStringLiteral("finish"),
         QStringLiteral("Kết thúc khi ảnh đã đẹp. summary: 1–3 câu tiếng Việt nói đã chỉnh gì và vì sao."),
         closedObject(Json{{"summary", {{"type", "string"}}}}, Json::array({"summary"}))},
    };
}

}  // namespace

// Built on the first call, and C++ makes that initialisation thread-safe. Later calls return the
// same vector, so references into it stay valid until static objects are destroyed at exit.
const std::vector<Tool>& tools() {
    static const std::vector<Tool> catalogue = build();
    return catalogue;
}

}  // namespace qf::AgentBrief
