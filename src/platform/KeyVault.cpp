#include "platform/KeyVault.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <cstdlib>
#include <memory>
#include <string>

namespace qf::KeyVault {

namespace {

// Items are found by these two attributes; the service names the program.
// QUILLFRAME_KEY_SERVICE names another one: test programs running side by
// side on one keyring each take their own, so one's stored key is never
// another's.
const char* service() {
    static const std::string name = [] {
        const char* other = std::getenv("QUILLFRAME_KEY_SERVICE");
        return std::string(other && *other ? other : "io.quillframe.Quillframe");
    }();
    return name.c_str();
}

const SecretSchema* schema() {
    static const SecretSchema s = {"io.quillframe.Quillframe.Key",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SecretSchemaAttributeType(0)}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

struct ErrorFree {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};

}  // namespace

std::optional<QString> get(const QString& account) {
    const QByteArray name = account.toUtf8();
    GError* raw = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &raw, "service", service(), "account",
                                                name.constData(), nullptr);
    std::unique_ptr<GError, ErrorFree> error(raw);
    if (error || !secret) {
        if (secret) secret_password_free(secret);
        return std::nullopt;
    }
    std::optional<QString> out;
    if (g_utf8_validate(secret, -1, nullptr)) out = QString::fromUtf8(secret);
    secret_password_free(secret);
    return out;
}

bool set(const std::optional<QString>& value, const QString& account) {
    const QByteArray name = account.toUtf8();
    const QString trimmed = value ? value->trimmed() : QString();
    GError* raw = nullptr;
    if (trimmed.isEmpty()) {
        secret_password_clear_sync(schema(), nullptr, &raw, "service", service(), "account", name.constData(),
                                   nullptr);
        std::unique_ptr<GError, ErrorFree> error(raw);
        return !error;
    }
    // One call replaces the previous item, so a failure keeps the old key.
    const QByteArray secret = trimmed.toUtf8();
    const QByteArray label = QStringLiteral("Quillframe: %1").arg(account).toUtf8();
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(),
                                   nullptr, &raw, "service", service(), "account", name.constData(), nullptr);
    std::unique_ptr<GError, ErrorFree> error(raw);
    return stored && !error;
}

}  // namespace qf::KeyVault
