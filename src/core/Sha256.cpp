/*
 * Computes lower-case hexadecimal SHA-256 digests through OpenSSL's EVP interface. Both free
 * functions run on a Sha256Stream: its constructor starts the digest, update() feeds it in order
 * and hex() finishes it, so hex() comes once and last.
 */
#include "core/Sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "core/AtomicFile.h"
#include "core/UniqueFd.h"

namespace qf {

struct Sha256Stream::State {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256Stream::Sha256Stream() : state_(std::make_unique<State>()) {
    // The null test stands first so that the || never hands a null context to the initialiser.
    if (!state_->ctx || EVP_DigestInit_ex(state_->ctx.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 unavailable");
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::update(std::string_view bytes) { EVP_DigestUpdate(state_->ctx.get(), bytes.data(), bytes.size()); }

std::string Sha256Stream::hex() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(state_->ctx.get(), md, &len);
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        // High half first: 0xA7 gives 0xA7 >> 4 = 10, "a", then 0xA7 & 15 = 7, "7".
        out.push_back(digits[md[i] >> 4]);
        out.push_back(digits[md[i] & 15]);
    }
    return out;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256Stream d;
    d.update(bytes);
    return d.hex();
}

std::string sha256HexOfFile(const std::filesystem::path& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError("cannot open " + path.string(), path);
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256Stream d;
    // Large sequential reads keep the hash, not the system calls, the cost.
    std::vector<char> buffer(std::size_t(4) << 20);
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        // A read interrupted by a signal has taken no bytes, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw FileError("cannot read " + path.string(), path);
        if (n == 0) break;
        // Only the n bytes just read count; after a short read the rest of the buffer is stale.
        d.update(std::string_view(buffer.data(), std::size_t(n)));
    }
    return d.hex();
}

}  // namespace qf
