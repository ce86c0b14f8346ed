#include "app/TerminalRequest.h"

#include <cstdio>

#include "app/HeadlessModes.h"
#include "core/AppLanguage.h"
#include "core/Localization.h"
#include "model/update/UpdateSetup.h"

namespace qf::entry {

namespace {

// Qt's own options, spelt with one dash or two, which the application object
// takes out of the command line before the window reads it.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},        {"qwindowtitle", true},  {"session", true},
    {"display", true},         {"geometry", true},           {"title", true},         {"icon", true},
    {"name", true},            {"style", true},              {"stylesheet", true},    {"qmljsdebugger", false},
    {"reverse", false},        {"widgetcount", false},       {"sync", false},         {"nograb", false},
    {"dograb", false},         {"testability", false},
};

// The Qt option `argument` is, or null; "-style=fusion" counts as "-style".
const QtOption* qtOption(QString argument) {
    argument.remove(0, argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const QString name = argument.section(u'=', 0, 0);
    for (const QtOption& option : kQtOptions)
        if (name == QLatin1String(option.name)) return &option;
    return nullptr;
}

}  // namespace

std::optional<TerminalRequest> terminalRequest(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) break;
        if (!argument.startsWith(u'-') || argument == QLatin1String("-")) continue;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return TerminalRequest{TerminalRequest::Kind::usage, {}};
        if (argument == QLatin1String("--version")) return TerminalRequest{TerminalRequest::Kind::version, {}};
        if (const QtOption* option = qtOption(argument)) {
            if (option->takesValue && !argument.contains(u'=')) ++i;
            continue;
        }
        return TerminalRequest{TerminalRequest::Kind::unknownOption, argument};
    }
    return std::nullopt;
}

QString usageText() {
    const QString indent = QStringLiteral("      ");
    QString text = qfTr("Cách dùng:") + u'\n';
    auto row = [&](const QString& command, const QString& purpose) {
        text += QStringLiteral("  quillframe ") + command + u'\n' + indent + purpose + u'\n';
    };
    row(qfTr("[<thư mục ảnh> | <ảnh>]"), qfTr("Mở cửa sổ, với thư mục ảnh đó (hoặc thư mục chứa ảnh đó) nếu có."));
    for (const headless::ModeRow& mode : headless::modeTable)
        row(QString::fromLatin1(mode.flag) + u' ' + QString::fromUtf8(mode.arguments), qfTr(mode.purpose));
    row(QStringLiteral("--help, -h"), qfTr("In hướng dẫn này."));
    row(QStringLiteral("--version"), qfTr("In số phiên bản."));
    text += u'\n' + qfTr("Các chế độ dòng lệnh không mở cửa sổ và không cần màn hình.") + u'\n';
    text += fill(qfTr("Ngôn ngữ giao diện: %@ (đổi trong menu Ngôn ngữ / Language của cửa sổ)."),
                 {AppLanguage::current().nativeName()}) +
            u'\n';
    return text;
}

namespace {

// Prints the answer on standard output: 0 when all of it was written, else
// 1 with the cause on standard error (a full disk, say), so a
// script that keeps the answer learns it has none.
int printAnswer(const QString& text) {
    headless::printText(text);
    return headless::standardOutputStatus(0);
}

}  // namespace

int answer(const TerminalRequest& request) {
    switch (request.kind) {
    case TerminalRequest::Kind::usage: return printAnswer(usageText());
    case TerminalRequest::Kind::version:
        return printAnswer(QStringLiteral("Quillframe ") + UpdateSetup::fromBuild().currentVersion + u'\n');
    case TerminalRequest::Kind::unknownOption:
        // The option in one pass: a "%1" in it is not a place for anything.
        headless::printLine(fill(qfTr("Quillframe không có tùy chọn “%@”. Xem các chế độ và tùy chọn bằng "
                                      "“quillframe --help”."),
                                 {headless::terminalText(request.option)}),
                            stderr);
        return 2;
    }
    return 2;
}

}  // namespace qf::entry
