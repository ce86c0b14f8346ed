#pragma once
// The application's secrets (the Anthropic API key) in the desktop's Secret
// Service (GNOME Keyring, KWallet) through libsecret: one item per account
// name. A key is never written anywhere else, so without a Secret Service
// nothing is stored and set() says so. Any thread; each call blocks on D-Bus.
#include <QString>

#include <optional>

namespace qf::KeyVault {

// The stored text of the account, or nothing (none stored, no Secret
// Service, locked, not UTF-8).
std::optional<QString> get(const QString& account);

// Stores the text with spaces and line breaks trimmed from both ends,
// replacing the account's previous one; nothing or a blank text deletes it.
// True when the vault now holds what was asked (the key, or none).
bool set(const std::optional<QString>& value, const QString& account);

}  // namespace qf::KeyVault
