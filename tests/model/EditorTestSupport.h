#pragma once
// The editor session's test fixture: an editor over a fresh edit book, driven
// through the Qt event loop, with helpers to wait for its background work.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <array>
#include <filesystem>
#include <memory>

#include "QtPrinters.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "support/TestData.h"

namespace editortest {

using namespace qf;

inline constexpr int kWait = 60000;

inline QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

inline Adjustments withExposure(const Adjustments& base, double ev) {
    Adjustments a = base;
    a.exposure = ev;
    return a;
}

// The mean colour of a square of the picture around a normalised point.
inline std::array<double, 3> meanAround(const QImage& image, QPointF p, int radius) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int cx = int(p.x() * rgb.width()), cy = int(p.y() * rgb.height());
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const QColor c = rgb.pixelColor(x, y);
            sum[0] += c.red(), sum[1] += c.green(), sum[2] += c.blue();
            ++n;
        }
    for (double& v : sum) v /= n;
    return sum;
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<EditorModel>(book);
        editor->setOnSaved([this](const QString& path, const Adjustments& recipe) { saved.append({path, recipe}); });
    }
    void TearDown() override {
        editor.reset();
        QCoreApplication::processEvents();
    }

    // Opens the photo and waits for its first picture.
    bool openAndShow(const QString& path) {
        editor->open(path);
        return QTest::qWaitFor(
            [&] { return editor->photoPath() == path && !editor->displayImage().isNull() && settled(); }, kWait);
    }
    // No background work, no render pending, no commit waiting.
    bool settled() const { return !editor->hasBackgroundWork() && !editor->commitPending(); }
    bool settle() { return QTest::qWaitFor([&] { return settled(); }, kWait); }

    // A 400 × 300 PNG: neutral grey on the left, a warm orange on the right.
    QString greyAndWarmPhoto() {
        QImage image(400, 300, QImage::Format_RGB888);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) image.setPixelColor(x, y, x < 200 ? QColor(128, 128, 128) : QColor(200, 150, 100));
        const QString path = qpath(temp / "patches.png");
        image.save(path);
        return path;
    }

    qftest::TempDir temp;
    EditBook book;
    std::unique_ptr<EditorModel> editor;
    QList<QPair<QString, Adjustments>> saved;
};


}  // namespace editortest
