#pragma once
// The gallery's two HTML pages and the text rules they follow. Pages are built
// on every request from the photo order; labels are looked up in the interface
// language at that moment. Names reach the page escaped (visible text and
// attributes) or percent-encoded (links), never raw.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace qf::gallery {

// "&" → "&amp;", then "<" → "&lt;", then '"' → "&quot;"; nothing else, which is
// enough inside double-quoted attributes and element text.
QString escapeHtml(const QString& text);

// The name's UTF-8 bytes with everything outside the URL path set (letters,
// digits and @ ! $ & ' ( ) * + , - . / : ; = _ ~) written as %XX, upper case.
QString encodePathName(const QString& name);

// The inverse for a whole request path: every "%" must be followed by two
// hexadecimal digits and the result must be valid UTF-8, else nullopt.
std::optional<QString> percentDecode(const QByteArray& path);

// The index page: title, count line and one figure per entry of order.
QString indexPage(const QString& title, const QStringList& order);

// The viewer page of the photo at position index of order (index must be valid).
QString viewerPage(const QStringList& order, int index);

}  // namespace qf::gallery
