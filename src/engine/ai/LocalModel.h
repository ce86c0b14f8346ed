#pragma once
// The on-device language models: the fixed catalogue offered for download,
// the older models still recognised while installed, and the errors of
// installing model files.
#include <QString>

#include <cstdint>
#include <vector>

namespace qf {

struct ModelFile {
    QString name;    // path inside the models folder (may hold "/")
    QString url;     // download address on the model hub
    std::int64_t size = 0;  // pinned size in bytes; an installed file has exactly this size
    QString sha256;  // expected digest, 64 lower-case hex digits; empty until pinned
    friend bool operator==(const ModelFile&, const ModelFile&) = default;
};

struct LocalModel {
    QString id;
    QString label;  // in the interface language
    int minRAM = 0; // GiB
    ModelFile weights;
    ModelFile projector;
    friend bool operator==(const LocalModel&, const LocalModel&) = default;

    // Offered for download, best first.
    static const std::vector<LocalModel>& catalog();
    // No longer offered, still listed and removable while installed.
    static const std::vector<LocalModel>& legacy();
    // The first catalogue model whose minRAM fits the memory (whole GiB,
    // rounded down), else the last one.
    static const LocalModel& recommended(std::uint64_t physicalMemoryBytes);
    static const LocalModel& recommended();
};

struct ModelError {
    enum class Kind { missing, corrupt, download };
    Kind kind = Kind::download;
    QString text;  // the file name, or the download's detail
    QString description() const;

    // A download failure with the detail the user reads.
    static ModelError download(const QString& detail) { return ModelError{Kind::download, detail}; }
    // The catalogue has no digest for the file, so it is never installed.
    static ModelError noDigest(const QString& name);
};

}  // namespace qf
