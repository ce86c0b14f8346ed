/*
 * Turns base64 text into raw bytes and checks Ed25519 signatures over bytes in memory or over a
 * file. The file check maps the file and hands the mapping to the in-memory check, so both follow
 * the same length rules and OpenSSL calls. A bad length, an OpenSSL error and a file that cannot
 * be opened all give plain false, just as a wrong signature does.
 */
#include "core/Ed25519.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include <memory>

namespace qf::ed25519 {

std::optional<std::string> decodeBase64(std::string_view text, size_t size) {
    const QByteArray trimmed = QByteArray(text.data(), qsizetype(text.size())).trimmed();
    // By default Qt skips characters that are not base64; this option makes them an error. The
    // trim has to come first, since a trailing newline would otherwise fail too.
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || size_t(decoded.decoded.size()) != size) return std::nullopt;
    return std::string(decoded.decoded.constData(), size);
}

bool verify(std::string_view publicKey, std::string_view signature, std::string_view message) {
    if (publicKey.size() != publicKeySize || signature.size() != signatureSize) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.data()), publicKey.size()),
        EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 hashes internally: no digest is named, and the message goes in whole.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // 1 means a match; a mismatch gives 0 and an error may give a negative number, which would
    // pass as true in a plain boolean test.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

bool verifyFile(std::string_view publicKey, std::string_view signature, const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const size_t size = size_t(info.st_size);
    // mmap refuses a length of zero, so an empty file is checked as an empty message, which can
    // still carry a valid signature.
    if (size == 0) {
        ::close(fd);
        return verify(publicKey, signature, {});
    }
    // Faulted in at once: one pass of the kernel instead of a fault per page.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return false;
    const bool good = verify(publicKey, signature, std::string_view(static_cast<const char*>(mapped), size));
    ::munmap(mapped, size);
    return good;
}

}  // namespace qf::ed25519
