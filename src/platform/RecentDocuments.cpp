/*
 * Puts one document into the desktop's shared list of recent files, an XBEL file. add() has
 * parse() read the whole list into a tree of Nodes, takes out earlier entries for the same
 * address, appends a fresh one and has write() serialise the tree for an atomic replacement. A
 * failure on the way returns false and leaves the old list standing. The mutex is held from
 * reading to writing, so two threads of this process cannot overwrite each other's additions.
 */
#include "platform/RecentDocuments.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <mutex>
#include <vector>

#include "core/AtomicFile.h"

namespace qf::recent {

namespace {

// A plain element tree: the list belongs to every program, so whatever
// others wrote (their own metadata, groups, icons) is written back as read.
struct Node {
    QString name;  // qualified, as written
    QXmlStreamAttributes attributes;
    QXmlStreamNamespaceDeclarations namespaces;
    QString text;
    std::vector<std::unique_ptr<Node>> children;
};

// The list is a handful of levels deep (xbel, bookmark, info, metadata,
// applications, application). A file nested far deeper is not a list we
// know how to keep: it is left alone, and no deeper tree is ever built, so
// writing and freeing the tree (both recursive) stay shallow.
constexpr std::size_t kMaxDepth = 64;

// The stack holds raw pointers to the elements still open, root first; the nodes themselves belong
// to root or to their parent's children. Those pointers stay valid while a children vector grows,
// because only the unique_ptrs move, not the nodes.
std::unique_ptr<Node> parse(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    // Keeps names as written, so "bookmark:application" stays one qualified name that write() can
    // repeat unchanged.
    reader.setNamespaceProcessing(false);
    std::unique_ptr<Node> root;
    std::vector<Node*> stack;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto node = std::make_unique<Node>();
            node->name = reader.qualifiedName().toString();
            // Declarations are left out here because they go into namespaces; held in both places,
            // write() would emit the same attribute twice, which is malformed XML.
            for (const QXmlStreamAttribute& a : reader.attributes())
                if (!a.qualifiedName().startsWith(QLatin1String("xmlns"))) node->attributes.append(a);
            node->namespaces = reader.namespaceDeclarations();
            // Namespace declarations arrive as attributes when namespace processing is off.
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                // For "xmlns:mime" the prefix kept is "mime", as mid(6) cuts off "xmlns:"; a bare
                // "xmlns" gets an empty prefix, which write() turns back into "xmlns".
                const QString q = a.qualifiedName().toString();
                if (q == QLatin1String("xmlns"))
                    node->namespaces.append(QXmlStreamNamespaceDeclaration(QString(), a.value().toString()));
                else if (q.startsWith(QLatin1String("xmlns:")))
                    node->namespaces.append(QXmlStreamNamespaceDeclaration(q.mid(6), a.value().toString()));
            }
            // The root arrives with the stack empty, so 64 nested levels pass and an element on
            // the 65th rejects the whole file.
            if (stack.size() >= kMaxDepth) return nullptr;
            Node* raw = node.get();
            if (stack.empty()) {
                if (root) return nullptr;
                root = std::move(node);
            } else {
                stack.back()->children.push_back(std::move(node));
            }
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !stack.empty()) {
            // Appended, since the text of one element can arrive in several pieces, for example
            // around a child. Whitespace alone is skipped, as the writer does its own indenting.
            stack.back()->text += reader.text().toString();
        }
    }
    // A file cut off in the middle ends with a reader error, so a partial tree is never returned
    // and written back over the full list.
    if (reader.hasError() || !root || root->name != QLatin1String("xbel")) return nullptr;
    return root;
}

// The order matters: QXmlStreamWriter takes attributes only directly after the start tag, before
// text or children.
void write(QXmlStreamWriter& w, const Node& node) {
    w.writeStartElement(node.name);
    for (const auto& ns : node.namespaces) {
        const QString attr = ns.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                   : QStringLiteral("xmlns:") + ns.prefix().toString();
        w.writeAttribute(attr, ns.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute& a : node.attributes) w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
    if (!node.text.isEmpty()) w.writeCharacters(node.text);
    for (const auto& child : node.children) write(w, *child);
    w.writeEndElement();
}

std::unique_ptr<Node> element(const QString& name, QXmlStreamAttributes attributes = {}) {
    auto n = std::make_unique<Node>();
    n->name = name;
    n->attributes = std::move(attributes);
    return n;
}

// The two prefixes are declared on the root because the entries add() builds use "bookmark:" and
// "mime:" names.
std::unique_ptr<Node> emptyList() {
    auto root = element(QStringLiteral("xbel"));
    root->attributes.append(QStringLiteral("version"), QStringLiteral("1.0"));
    root->namespaces.append(QXmlStreamNamespaceDeclaration(
        QStringLiteral("bookmark"), QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks")));
    root->namespaces.append(QXmlStreamNamespaceDeclaration(
        QStringLiteral("mime"), QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info")));
    return root;
}

std::mutex g_mutex;

}  // namespace

// On Linux this is XDG_DATA_HOME, or ~/.local/share when that is not set.
std::filesystem::path defaultFile() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return std::filesystem::path(data.toStdString()) / "recently-used.xbel";
}

bool add(const QString& path, const QString& mimeType, const std::filesystem::path& file, const QDateTime& now) {
    std::lock_guard lock(g_mutex);
    std::unique_ptr<Node> root;
    // Only a list that is not there at all starts afresh: one that is there
    // but cannot be read (no permission, not a regular file) or parsed holds
    // every other program's entries, and is left as it is.
    std::error_code ec;
    // Does not follow links, so a link whose target is missing is not taken for an absent list.
    // The type is tested before ec, because a missing file can set ec as well.
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        root = emptyList();
    } else if (ec) {
        return false;
    } else {
        const auto bytes = tryReadFile(file);
        if (!bytes) return false;
        root = parse(QByteArray::fromStdString(*bytes));
        if (!root) return false;
    }
    const QString href = QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
    const QString stamp = now.toUTC().toString(Qt::ISODateWithMs);
    QString added = stamp;
    int count = 0;
    auto& items = root->children;
    for (auto it = items.begin(); it != items.end();) {
        if ((*it)->name == QLatin1String("bookmark") &&
            (*it)->attributes.value(QLatin1String("href")).toString() == href) {
            // The time the document was first added outlives the entry; it is copied out before
            // erase() frees the node it points into.
            if (auto a = (*it)->attributes.value(QLatin1String("added")); !a.isEmpty()) added = a.toString();
            count = std::max(count, 1);
            // erase() returns the following entry, so the iterator advances only in the other
            // branch.
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    QXmlStreamAttributes attrs;
    attrs.append(QStringLiteral("href"), href);
    attrs.append(QStringLiteral("added"), added);
    attrs.append(QStringLiteral("modified"), stamp);
    attrs.append(QStringLiteral("visited"), stamp);
    auto bookmark = element(QStringLiteral("bookmark"), attrs);
    auto info = element(QStringLiteral("info"));
    QXmlStreamAttributes owner;
    owner.append(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    auto metadata = element(QStringLiteral("metadata"), owner);
    QXmlStreamAttributes mime;
    mime.append(QStringLiteral("type"), mimeType);
    metadata->children.push_back(element(QStringLiteral("mime:mime-type"), mime));
    auto apps = element(QStringLiteral("bookmark:applications"));
    QXmlStreamAttributes app;
    app.append(QStringLiteral("name"), QStringLiteral("Quillframe"));
    app.append(QStringLiteral("exec"), QStringLiteral("'quillframe %u'"));
    app.append(QStringLiteral("modified"), stamp);
    app.append(QStringLiteral("count"), QString::number(count + 1));
    // The entry is assembled from the inside out, because each local pointer is empty once it has
    // been moved into its parent.
    apps->children.push_back(element(QStringLiteral("bookmark:application"), app));
    metadata->children.push_back(std::move(apps));
    info->children.push_back(std::move(metadata));
    bookmark->children.push_back(std::move(info));
    items.push_back(std::move(bookmark));

    // The document is completed in memory before the disk is touched.
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    write(w, *root);
    w.writeEndDocument();
    try {
        // The data folder may not exist yet in a new account. An exception from here or from the
        // write becomes false, so neither reaches the caller.
        std::filesystem::create_directories(file.parent_path());
        writeFileAtomically(file, std::string_view(out.constData(), size_t(out.size())));
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace qf::recent
