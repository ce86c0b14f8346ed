#pragma once
// What several benchmark programs set up alike: the shared camera files, the
// typical recipe, the 24-megapixel RAW made from colorchart.dng and a folder
// of small JPEGs. Header-only: every benchmark is a program of its own.
#include <QBuffer>
#include <QEvent>
#include <QObject>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <cmath>
#include <random>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "../tests/engine/SyntheticDng.h"
#include "imaging/Bitmap.h"
#include "recipe/Adjustments.h"
#include "model/workspace/WorkspacePrompts.h"

namespace qfbench {

// The process's processor time so far (user + system, every thread), in seconds.
inline double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A "VmRSS", "VmHWM"… line of /proc/self/status, in kB (0 when absent).
inline long residentKB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// Starts "VmHWM" (the peak resident memory) again from what is resident now.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A w × h linear, premultiplied float picture: smooth gradients with a little
// noise, like a photo's sky or skin, always the same.
inline qf::imaging::Bitmap noisyGradient(int w, int h) {
    qf::imaging::Bitmap bm(w, h, qf::imaging::PixelFormat::RGBAf, qf::imaging::Encoding::linearSRGB);
    bm.premultiplied = true;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-0.03f, 0.03f);
    for (int y = 0; y < h; ++y) {
        float* p = bm.row<float>(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const float u = float(x) / w, v = float(y) / h;
            p[0] = std::clamp(0.3f + 0.4f * u + 0.1f * std::sin(9 * v) + noise(rng), 0.0f, 1.0f);
            p[1] = std::clamp(0.35f + 0.3f * v + noise(rng), 0.0f, 1.0f);
            p[2] = std::clamp(0.25f + 0.2f * (1 - u) + noise(rng), 0.0f, 1.0f);
            p[3] = 1;
        }
    }
    return bm;
}

// Window benchmarks: every question the workspace asks is answered "no".
struct NoPrompts : qf::WorkspacePrompts {
    int runAlert(const qf::WorkspaceAlert&) override { return 0; }
    std::optional<QString> chooseSaveFile(const qf::ProjectSavePanel&) override { return std::nullopt; }
    QStringList chooseOpenFiles(const qf::OpenPanel&) override { return {}; }
};

// `count` JPEGs named <stem><n><ext> in `dir` (one 480 × 320 picture, copied),
// made once and kept for later runs.
inline void jpegFolder(const std::filesystem::path& dir, int count, const std::string& stem, const std::string& ext) {
    namespace fs = std::filesystem;
    auto name = [&](int i) { return dir / (stem + std::to_string(i) + ext); };
    if (fs::exists(name(count - 1))) return;
    fs::create_directories(dir);
    QImage picture(480, 320, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    picture.save(QString::fromStdString(name(0).string()), "JPG", 85);
    for (int i = 1; i < count; ++i) fs::copy_file(name(0), name(i), fs::copy_options::overwrite_existing);
}

// The shared camera files beside the project folder.
inline std::filesystem::path sharedData() {
    return std::filesystem::path(QF_SHARED_DATA_DIR);
}

// Exposure, contrast, highlights −40, shadows +30, clarity 20, vibrance 15,
// a tone curve, sharpening 40 and vignette −15.
inline qf::Adjustments typicalRecipe() {
    qf::Adjustments a;
    a.exposure = 0.3;
    a.contrast = 15;
    a.highlights = -40;
    a.shadows = 30;
    a.clarity = 20;
    a.vibrance = 15;
    a.curves.master = {{0, 0}, {0.25, 0.22}, {0.75, 0.8}, {1, 1}};
    a.sharpening = 40;
    a.vignette = -15;
    return a;
}

// The typical recipe with a typical portrait retouch: smooth 40, wrinkles 30,
// shine 20, whites 30, lip colour 60, hair shine 40, contour 30, larger eyes 20
// and a slimmer face 20.
inline qf::Adjustments typicalPortraitRecipe() {
    qf::Adjustments a = typicalRecipe();
    qf::Portrait& p = a.portrait;
    p.smooth = 40, p.wrinkles = 30, p.shine = 20, p.whites = 30, p.lipColor.amount = 60, p.hairShine = 40;
    p.contour = 30, p.enlargeEyes = 20, p.faceSlim = 20;
    return a;
}

// The astronaut portrait scaled to 2400 px, saved under each name in `dir`
// (made when missing).
inline void writeAstronauts(const std::filesystem::path& dir, const std::vector<std::string>& names) {
    std::filesystem::create_directories(dir);
    const QImage face(QString::fromStdString((sharedData() / "faces" / "astronaut.png").string()));
    const QImage big = face.scaled(2400, 2400, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (const std::string& name : names) big.save(QString::fromStdString((dir / name).string()));
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Counts the paint events of the widgets it filters.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// colorchart's Bayer data tiled to 6000 × 4000, written as a DNG with the
// given previews.
inline void write24MegapixelDng(const std::filesystem::path& path,
                                const std::vector<syntheticdng::Preview>& previews = {}) {
    const syntheticdng::Bayer bayer = syntheticdng::readBayer(sharedData() / "raw" / "colorchart.dng");
    syntheticdng::writeDng(path, syntheticdng::tiled(bayer, 6000, 4000), previews);
}

// The 24-megapixel DNG written at `path` when the holder is made and removed
// when it goes.
class BigDng {
public:
    explicit BigDng(std::filesystem::path path, const std::vector<syntheticdng::Preview>& previews = {})
        : path_(std::move(path)) {
        write24MegapixelDng(path_, previews);
    }
    BigDng(const BigDng&) = delete;
    BigDng& operator=(const BigDng&) = delete;
    ~BigDng() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A folder of `count` small but valid JPEG files (16 × 16), named with mixed
// case and unpadded numbers ("img_0.jpg", "DSC_1.JPG", …: every third an
// "img_") so the natural sort works for its keep; removed when the holder
// goes. Needs the application object (the JPEG writer is a Qt image plugin).
class GeneratedJpegFolder {
public:
    GeneratedJpegFolder(const std::string& prefix, int count) {
        path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG") || bytes.isEmpty()) throw std::runtime_error("no JPEG writer");
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 3 ? "DSC_%d.JPG" : "img_%d.jpg", i);
            std::ofstream(path_ / name, std::ios::binary).write(bytes.constData(), bytes.size());
        }
    }
    GeneratedJpegFolder(const GeneratedJpegFolder&) = delete;
    GeneratedJpegFolder& operator=(const GeneratedJpegFolder&) = delete;
    ~GeneratedJpegFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    QString path() const { return QString::fromStdString(path_.string()); }

private:
    std::filesystem::path path_;
};

}  // namespace qfbench
