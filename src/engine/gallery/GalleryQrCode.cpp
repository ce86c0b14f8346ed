// The gallery address as a QR code, through libqrencode.
#include <qrencode.h>

#include <memory>

#include "engine/gallery/GalleryServer.h"

namespace qf {

QImage GalleryServer::qrCode(const QString& text, int size) {
    if (size <= 0) return {};
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the encoder pick the smallest symbol that holds the bytes.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0) return {};

    // Scanners need a light margin of four modules around the symbol.
    constexpr int quiet = 4;
    const int modules = code->width;
    const int total = modules + 2 * quiet;
    QImage image(size, size, QImage::Format_Grayscale8);
    if (image.isNull()) return {};
    // Each pixel takes the module under it, so edges stay sharp at any size.
    std::vector<int> moduleAt(static_cast<size_t>(size));
    for (int p = 0; p < size; ++p) moduleAt[static_cast<size_t>(p)] = static_cast<int>(static_cast<long long>(p) * total / size) - quiet;
    for (int y = 0; y < size; ++y) {
        uchar* row = image.scanLine(y);
        const int my = moduleAt[static_cast<size_t>(y)];
        for (int x = 0; x < size; ++x) {
            const int mx = moduleAt[static_cast<size_t>(x)];
            const bool dark = my >= 0 && my < modules && mx >= 0 && mx < modules &&
                              (code->data[my * modules + mx] & 1);
            row[x] = dark ? 0 : 255;
        }
    }
    return image;
}

}  // namespace qf
