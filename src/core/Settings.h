#pragma once
// The user-defaults store: small settings under dotted keys ("library.hidePairs"),
// kept in an INI file in the user's config folder ($XDG_CONFIG_HOME/Quillframe).
//
// Reads are typed and never fail: a missing key, or a stored value that does
// not read as the asked type, gives the caller's default. Every write that
// changes a value emits changed(key) on the thread that wrote it.
//
// A file that is there but is not a regular file (a pipe would block the
// start for ever, a device would be read without end) is never opened: the
// store then keeps its values in memory for this run only, writes nothing,
// and problem() says so for the program to show.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace qf {

class Settings : public QObject {
    Q_OBJECT
public:
    // The process-wide store.
    static Settings& shared();

    // A store over one INI file (tests, and the shared store itself).
    explicit Settings(const QString& iniPath, QObject* parent = nullptr);
    ~Settings() override;

    QString filePath() const;

    // Why the file is not used, as a sentence to show; nullopt when it is.
    std::optional<QString> problem() const;

    bool contains(const QString& key) const;
    bool boolValue(const QString& key, bool def) const;
    int intValue(const QString& key, int def) const;
    double doubleValue(const QString& key, double def) const;
    QString stringValue(const QString& key, const QString& def = {}) const;
    QStringList stringList(const QString& key, const QStringList& def = {}) const;
    // Raw bytes, e.g. a JSON document stored under a key.
    std::optional<QByteArray> data(const QString& key) const;
    // A file-system path as text (PathText.h), stored without losing a byte:
    // as plain text when it is, else as the name's bytes (the INI file would
    // turn an escaped byte into a replacement character).
    QString pathTextValue(const QString& key, const QString& def = {}) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, int value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);
    void setData(const QString& key, const QByteArray& value);
    void setPathText(const QString& key, const QString& value);
    void remove(const QString& key);

    // Writes pending changes to disk now.
    void sync();

signals:
    void changed(const QString& key);

private:
    std::optional<QVariant> raw(const QString& key) const;
    void store(const QString& key, const QVariant& value);

    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;  // null when the file is not used
    QMap<QString, QVariant> memory_;       // the values then
    QString path_;
    bool notAFile_ = false;
};

}  // namespace qf
