#pragma once
// Ed25519 signature checks (OpenSSL EVP_DigestVerify). Keys and signatures are
// raw bytes: a public key is 32 bytes, a signature 64; anything else fails the
// check.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qf::ed25519 {

constexpr size_t publicKeySize = 32;
constexpr size_t signatureSize = 64;

// Raw bytes from standard base64 text (surrounding spaces allowed), or nullopt
// when the text is not base64 or does not give exactly `size` bytes.
std::optional<std::string> decodeBase64(std::string_view text, size_t size);

// Whether signature signs message under publicKey.
bool verify(std::string_view publicKey, std::string_view signature, std::string_view message);

// Whether signature signs the whole file. The file is mapped, not copied; an
// unreadable file fails the check.
bool verifyFile(std::string_view publicKey, std::string_view signature, const std::filesystem::path& path);

}  // namespace qf::ed25519
