/*
 * Typed settings kept in an INI file, or in a map in memory when the path holds something other
 * than a regular file. Getters fetch through raw(), which locks and copies the value out, then
 * check its type and fall back to the default given. Setters pass through store(), which writes
 * only a value that differs and emits changed once the lock is released.
 */
#include "core/Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <cmath>
#include <sys/stat.h>

#include "core/AppFolders.h"
#include "core/Localization.h"
#include "core/PathText.h"

namespace qf {

namespace {

// A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and ".config" in the home folder
// serves instead.
QString configFolder() {
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && xdg.startsWith('/')) return QString::fromLocal8Bit(xdg);
    return QString::fromStdString((folders::home() / ".config").string());
}

// INI files keep only text, so typed reads parse it back; what does not parse
// is a value of another type and reads as the default.
std::optional<bool> toBool(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        // The match is exact: "True" or "1" is not a bool here and reads as the default.
        if (s == QLatin1String("true")) return true;
        if (s == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

// Text and numeric variants both pass, but a bool is turned away although Qt could convert it, so
// a stored true never reads as 1. Text such as "1,5" fails to parse, and "inf" or "nan" parses but
// stops at the isfinite check.
std::optional<double> toDouble(const QVariant& v) {
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString)
        d = v.toString().toDouble(&ok);  // QString::toDouble uses the C locale
    else if (v.canConvert<double>() && v.typeId() != QMetaType::QStringList && v.typeId() != QMetaType::Bool)
        d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

Settings& Settings::shared() {
    static Settings instance(configFolder() + "/Quillframe/Quillframe.ini");
    return instance;
}

Settings::Settings(const QString& iniPath, QObject* parent) : QObject(parent), path_(iniPath) {
    // Checked before QSettings reads it: its read opens the file blocking.
    struct stat info {};
    const QByteArray native = QFile::encodeName(iniPath);
    // stat follows links, so a link to a regular file is accepted. When nothing is at the path,
    // stat fails and QSettings starts out empty.
    if (::stat(native.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // settings_ stays null from here on, and that null is what sends later reads and writes to
        // memory_.
        notAFile_ = true;
        return;
    }
    settings_ = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

Settings::~Settings() = default;

std::optional<QString> Settings::problem() const {
    if (!notAFile_) return std::nullopt;
    return fill(qfTr("Tệp cài đặt “%@” không phải là một tệp thường nên không đọc được. Lần này chương trình dùng "
                     "cài đặt mặc định và không lưu các thay đổi cài đặt."),
                {path_});
}

QString Settings::filePath() const { return settings_ ? settings_->fileName() : path_; }

// An absent key gives nullopt, which keeps it apart from a key stored with an empty value.
std::optional<QVariant> Settings::raw(const QString& key) const {
    std::lock_guard lock(mutex_);
    if (!settings_) {
        const auto it = memory_.constFind(key);
        if (it == memory_.cend()) return std::nullopt;
        return *it;
    }
    if (!settings_->contains(key)) return std::nullopt;
    return settings_->value(key);
}

bool Settings::contains(const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_ ? settings_->contains(key) : memory_.contains(key);
}

bool Settings::boolValue(const QString& key, bool def) const {
    auto v = raw(key);
    if (!v) return def;
    return toBool(*v).value_or(def);
}

int Settings::intValue(const QString& key, int def) const {
    auto v = raw(key);
    if (!v) return def;
    auto d = toDouble(*v);
    // "3.0" gives 3, while "2.5" and "3000000000" give the default. The range is tested before the
    // cast because converting a double that does not fit an int is undefined.
    if (!d || *d != std::floor(*d) || *d < INT_MIN || *d > INT_MAX) return def;
    return static_cast<int>(*d);
}

double Settings::doubleValue(const QString& key, double def) const {
    auto v = raw(key);
    if (!v) return def;
    return toDouble(*v).value_or(def);
}

QString Settings::stringValue(const QString& key, const QString& def) const {
    auto v = raw(key);
    // Nothing is converted: an INI line with unquoted commas, which QSettings reads as a list,
    // gives the default.
    if (!v || v->typeId() != QMetaType::QString) return def;
    return v->toString();
}

QStringList Settings::stringList(const QString& key, const QStringList& def) const {
    auto v = raw(key);
    if (!v) return def;
    if (v->typeId() == QMetaType::QStringList) return v->toStringList();
    // QSettings reads a one-element list back as a plain string.
    if (v->typeId() == QMetaType::QString) return QStringList{v->toString()};
    return def;
}

std::optional<QByteArray> Settings::data(const QString& key) const {
    auto v = raw(key);
    if (!v || v->typeId() != QMetaType::QByteArray) return std::nullopt;
    return v->toByteArray();
}

// Reads both forms setPathText writes: plain text as it is, and raw bytes turned back into text
// with their escapes.
QString Settings::pathTextValue(const QString& key, const QString& def) const {
    auto v = raw(key);
    if (!v) return def;
    if (v->typeId() == QMetaType::QString) return v->toString();
    if (v->typeId() == QMetaType::QByteArray) return pathText(v->toByteArray().toStdString());
    return def;
}

void Settings::store(const QString& key, const QVariant& value) {
    {
        std::lock_guard lock(mutex_);
        if (!settings_) {
            const auto it = memory_.constFind(key);
            if (it != memory_.cend() && *it == value) return;
            memory_.insert(key, value);
        } else {
            // An equal value returns before the signal, so listeners hear of real changes only.
            if (settings_->contains(key) && settings_->value(key) == value) return;
            settings_->setValue(key, value);
        }
    }
    // Emitted outside the locked block: a slot called directly may read settings, and would
    // otherwise wait on a mutex its own thread holds.
    emit changed(key);
}

void Settings::setBool(const QString& key, bool value) { store(key, QVariant(value)); }
void Settings::setInt(const QString& key, int value) { store(key, QVariant(value)); }
void Settings::setDouble(const QString& key, double value) {
    if (!std::isfinite(value)) return;
    store(key, QVariant(value));
}
void Settings::setString(const QString& key, const QString& value) { store(key, QVariant(value)); }
void Settings::setStringList(const QString& key, const QStringList& value) { store(key, QVariant(value)); }
void Settings::setData(const QString& key, const QByteArray& value) { store(key, QVariant(value)); }
void Settings::setPathText(const QString& key, const QString& value) {
    // A name holding the Latin-1 byte 0xE9 carries it as U+DCE9, a lone surrogate INI text cannot
    // keep; pathOf turns it back into 0xE9 and the path is stored as bytes.
    if (hasEscapedBytes(value)) return setData(key, QByteArray::fromStdString(pathOf(value).native()));
    setString(key, value);
}

// Removing an absent key is silent; changed follows only when something was there to remove.
void Settings::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        if (!settings_) {
            if (memory_.remove(key) == 0) return;
        } else {
            if (!settings_->contains(key)) return;
            settings_->remove(key);
        }
    }
    emit changed(key);
}

// Writes pending changes out and takes in those other processes made to the file, without emitting
// changed for them. In memory mode there is nothing to write.
void Settings::sync() {
    std::lock_guard lock(mutex_);
    if (settings_) settings_->sync();
}

}  // namespace qf
