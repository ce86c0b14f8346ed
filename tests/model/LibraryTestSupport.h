#pragma once
// The library model's test fixture: a library on an editor over a fresh edit
// book, driven through the Qt event loop, with folders of small generated
// photos in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

#include "QtPrinters.h"
#include "core/Settings.h"
#include "model/EditBook.h"
#include "model/editor/EditorModel.h"
#include "model/library/LibraryModel.h"
#include "support/TestData.h"

namespace librarytest {

using namespace qf;

inline constexpr int kWait = 60000;

inline QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The file names of paths, in order.
inline QStringList namesOf(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out << p.mid(p.lastIndexOf(u'/') + 1);
    return out;
}

inline QStringList namesOf(const QList<LibraryItem>& items) {
    QStringList out;
    for (const LibraryItem& item : items) out << item.fileName().toString();
    return out;
}

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::shared().remove(QStringLiteral("library.autoAdvance"));
        Settings::shared().remove(QStringLiteral("library.hidePairs"));
        editor = std::make_unique<EditorModel>(book);
        library = std::make_unique<LibraryModel>(*editor);
    }
    void TearDown() override {
        library.reset();
        editor.reset();
        QCoreApplication::processEvents();
    }

    // Writes a small photo: a real JPEG or PNG for those extensions, a few
    // bytes that are no photo for RAW and HEIC names (the listing goes by name).
    QString photo(const QString& name, QColor color = QColor(120, 130, 140)) {
        const QString path = qpath(temp.path()) + u'/' + name;
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        const QString lower = name.toLower();
        if (lower.endsWith(".jpg") || lower.endsWith(".jpeg") || lower.endsWith(".png")) {
            QImage image(48, 32, QImage::Format_RGB888);
            image.fill(color);
            image.save(path, lower.endsWith(".png") ? "PNG" : "JPG");
        } else {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("not a photo");
        }
        return path;
    }
    QString folder() const { return qpath(temp.path()); }
    QString at(const QString& name) const { return folder() + u'/' + name; }

    // Opens and waits until the listing has landed.
    bool openAndWait(const QString& path) {
        QSignalSpy loaded(library.get(), &LibraryModel::folderLoaded);
        library->open(path);
        return loaded.wait(kWait);
    }
    // The editor has the photo open and nothing of it is still in flight.
    bool editorShows(const QString& path) {
        return QTest::qWaitFor(
            [&] {
                return editor->photoPath() == path && !editor->isLoading() && !editor->hasBackgroundWork() &&
                       !editor->commitPending();
            },
            kWait);
    }
    bool editorSettled() {
        return QTest::qWaitFor([&] { return !editor->hasBackgroundWork() && !editor->commitPending(); }, kWait);
    }
    QStringList visibleNames() const { return namesOf(library->visible()); }
    static Adjustments exposed(double ev) {
        Adjustments a;
        a.exposure = ev;
        return a;
    }

    qftest::TempDir temp;
    EditBook book;
    std::unique_ptr<EditorModel> editor;
    std::unique_ptr<LibraryModel> library;
};

}  // namespace librarytest
