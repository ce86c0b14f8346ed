/*
 * Reads the server address and model name from the shared settings and tidies them on each call,
 * so a changed setting takes effect at the next read.
 */
#include "engine/ai/AISettings.h"

#include "core/Localization.h"
#include "core/Settings.h"
#include "core/TextTrim.h"

namespace qf::AISettings {

namespace {

// Blanks go first, then slashes at both ends: " /host/v1// " becomes "host/v1". For "///" the two
// indexes meet and the result is empty.
QString urlRule(const QString& raw) {
    const QString s = trimSpacesAndTabs(raw);
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u'/') ++from;
    while (to > from && s[to - 1] == u'/') --to;
    return s.mid(from, to - from);
}

}  // namespace

QString placeholderUrl() { return QStringLiteral("http://192.168.1.100:8000/v1"); }

QString url() { return urlRule(Settings::shared().stringValue(kUrlKey)); }

QString addressLabel() { return qfTr("Địa chỉ"); }

QString model() {
    const QString m = trimSpacesAndTabs(Settings::shared().stringValue(kModelKey));
    return m.isEmpty() ? QString::fromLatin1(kDefaultModel) : m;
}

}  // namespace qf::AISettings
