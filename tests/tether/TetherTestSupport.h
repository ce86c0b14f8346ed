#pragma once
// A tab's tether over real library and editor models, watching temporary
// folders, with a camera port scripted by the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>

#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "model/tether/TetherModel.h"
#include "support/TestData.h"

namespace tethertest {

using namespace qf;
namespace fs = std::filesystem;

inline constexpr int kWait = 30000;

inline QString qpath(const fs::path& p) { return QString::fromStdString(p.string()); }

// A small real JPEG.
inline QByteArray jpegBytes(int seed = 0) {
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(100 + seed % 100, 120, 140));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TetherFixture : public ::testing::Test {
protected:
    void SetUp() override {
        editor = std::make_unique<EditorModel>(book);
        library = std::make_unique<LibraryModel>(*editor);
        tether = std::make_unique<TetherModel>(*library);
        tether->setAlertSound([this] { ++sounds; });
        tether->setFolder(qpath(temp / "shots"));
        QObject::connect(tether.get(), &TetherModel::changed, [this] {
            // Each arrival: the file's size at the moment it arrived.
            if (!tether) return;  // the tether stops as it is destroyed
            const QString marker = QStringLiteral("Ảnh mới nhất: ");
            const qsizetype at = tether->status().indexOf(marker);
            const QString count = QStringLiteral("Đã nhận %1 ảnh.").arg(tether->received());
            if (at < 0 || !tether->status().startsWith(count) || arrivals.size() >= tether->received()) return;
            const QString latest = tether->status().mid(at + marker.size());
            arrivals << qMakePair(latest, QFileInfo(QDir(tether->folder()).filePath(latest)).size());
        });
    }
    void TearDown() override {
        tether.reset();
        library.reset();
        editor.reset();
        QCoreApplication::processEvents();
    }
    QString shot(const QString& name) const { return qpath(temp / "shots") + u'/' + name; }

    qftest::TempDir temp;
    EditBook book;
    std::unique_ptr<EditorModel> editor;
    std::unique_ptr<LibraryModel> library;
    std::unique_ptr<TetherModel> tether;
    QList<QPair<QString, qint64>> arrivals;  // name, size when it arrived
    int sounds = 0;
};

}  // namespace tethertest
