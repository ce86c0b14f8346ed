/*
 * Lets libtiff read and write memory as if it were a file. The callbacks get the caller's
 * structure as their handle and share one position in it, which reads and writes advance and seeks
 * move; reading works on the input span, writing on the output vector. Errors land in the same
 * structure, so it has to stay at its address until TIFFClose.
 */
#include "imaging/codec/TiffMemoryIo.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qf::imaging::codec {
namespace {

TiffMemory& mem(thandle_t h) { return *static_cast<TiffMemory*>(h); }

tmsize_t readProc(thandle_t h, void* buf, tmsize_t size) {
    TiffMemory& m = mem(h);
    std::uint64_t total = m.writing ? m.output.size() : m.input.size();
    const std::uint8_t* base = m.writing ? m.output.data() : m.input.data();
    // At or past the end nothing is read, and near it fewer bytes than asked: 10 bytes at position
    // 95 of 100 give 5.
    if (size <= 0 || m.pos >= total) return 0;
    std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(size), total - m.pos);
    std::memcpy(buf, base + m.pos, n);
    m.pos += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t size) {
    TiffMemory& m = mem(h);
    if (!m.writing || size < 0) return -1;
    std::uint64_t end = m.pos + std::uint64_t(size);
    const auto* bytes = static_cast<const std::uint8_t*>(buf);
    if (m.pos == m.output.size()) {
        m.output.insert(m.output.end(), bytes, bytes + size);  // appending: no zeros written first
    } else {
        // After a seek back this overwrites in place and keeps what follows; after a seek past the
        // end, the resize fills the gap with zeros.
        if (end > m.output.size()) m.output.resize(end);
        std::memcpy(m.output.data() + m.pos, bytes, std::size_t(size));
    }
    m.pos = end;
    return size;
}

toff_t seekProc(thandle_t h, toff_t off, int whence) {
    TiffMemory& m = mem(h);
    std::uint64_t total = m.writing ? m.output.size() : m.input.size();
    std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(m.pos) : std::int64_t(total);
    // toff_t is unsigned, so a step back arrives as a huge number; the signed cast makes it
    // negative again. A target past the end is accepted.
    std::int64_t target = base + std::int64_t(off);
    if (target < 0) return toff_t(-1);
    m.pos = std::uint64_t(target);
    return m.pos;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return mem(h).writing ? mem(h).output.size() : mem(h).input.size(); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<TiffMemory*>(user);
    if (m && m->error.empty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        m->error = (module ? std::string(module) + ": " : std::string()) + buf;
    }
    // Nonzero tells libtiff the message is dealt with, so its global handler is not called as
    // well.
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TIFF* openTiffMemory(TiffMemory& memory, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, onError, &memory);
    TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, &memory);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(1) << 31);
    // Set before the open, because libtiff already calls the procedures above while opening.
    memory.writing = mode[0] == 'w';
    memory.pos = 0;
    // "m": never memory-map (we are the memory).
    std::string m = std::string(mode) + "m";
    TIFF* tif = TIFFClientOpenExt("memory", m.c_str(), &memory, readProc, writeProc, seekProc, closeProc, sizeProc,
                                  mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

}  // namespace qf::imaging::codec
