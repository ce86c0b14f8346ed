/*
 * Makes an Ed25519 key pair in memory and signs messages with it through OpenSSL's EVP interface.
 * The constructor either yields a usable key or throws, so the other methods need no check for a
 * missing one. Keys and signatures come out as raw bytes in a std::string, which may hold zeros,
 * or as Base64 text of those bytes.
 */
#pragma once
// A fresh Ed25519 key pair made by the test, to sign fake update files.
#include <openssl/evp.h>

#include <QByteArray>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qftest {

class TestSigningKey {
public:
    TestSigningKey() {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY* made = nullptr;
        // These calls may return zero or a negative number on failure, hence the comparison with
        // 1.
        if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &made) != 1)
            throw std::runtime_error("Ed25519 key generation failed");
        key_.reset(made);
    }

    // The raw 32-byte public key.
    std::string publicKey() const {
        std::string out(32, '\0');
        // Passed in as the room available and overwritten with the length written.
        size_t size = out.size();
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(out.data()), &size);
        return out;
    }
    std::string publicKeyBase64() const { return base64(publicKey()); }

    // The raw 64-byte signature of message.
    std::string sign(std::string_view message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        std::string out(64, '\0');
        size_t size = out.size();
        // The digest stays null because Ed25519 hashes internally; it also takes the whole message
        // in one call, with no update steps.
        if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
            EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(out.data()), &size,
                           reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
            throw std::runtime_error("Ed25519 signing failed");
        return out;
    }
    std::string signBase64(std::string_view message) const { return base64(sign(message)); }

    static std::string base64(std::string_view bytes) {
        // Standard alphabet with padding: 32 key bytes give 44 characters, 64 signature bytes give
        // 88.
        return QByteArray(bytes.data(), qsizetype(bytes.size())).toBase64().toStdString();
    }

private:
    // Owns the key, which makes the class movable but not copyable.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, EVP_PKEY_free};
};

}  // namespace qftest
