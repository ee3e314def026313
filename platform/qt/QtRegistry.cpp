// The settings store over QSettings INI files.
//
// "SOFTWARE\<organisation>" is the file <organisation>.ini and "SOFTWARE\<organisation>\<application>"
// the file <organisation>/<application>.ini in the config folder; deeper components are nested groups.
// A root key exists while its file does. A group key holds a hidden entry (kKeyMarker) from the moment
// it is created or written to, so that it stays after its last value is deleted, as a registry key does.
// Value names and group names are escaped ('%', '/', '\' become %25, %2F, %5C) so that QSettings keeps
// them as one name; no escaped name starts with "%k", which keeps the marker apart from every value.
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

const QString kKeyMarker = QStringLiteral("%key");

// QSettings::setPath is process-wide; it and the settings objects built after it go together.
std::mutex g_registryMutex;

struct RegistryKey
{
    QString organisation;
    QString application; // empty for a key with one component
    QString group;       // empty for a root key; otherwise escaped components joined by '/'
};

// Names and texts are stored byte for byte.
QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Escape(std::string_view name)
{
    if (name.empty())
        return QStringLiteral("%");
    std::string escaped;
    for (char c : name)
    {
        if (c == '%')
            escaped += "%25";
        else if (c == '/')
            escaped += "%2F";
        else if (c == '\\')
            escaped += "%5C";
        else
            escaped += c;
    }
    return Latin1(escaped);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// False for a path that names no key: nothing after "SOFTWARE", a NUL, or a file name part that would
// leave the config folder.
bool ParseKeyPath(std::string_view keyPath, RegistryKey& key)
{
    if (keyPath.find('\0') != std::string_view::npos)
        return false;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= keyPath.size())
    {
        size_t end = keyPath.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        if (end > start)
            parts.push_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    if (!parts.empty() && EqualsIgnoringCase(parts.front(), "SOFTWARE"))
        parts.erase(parts.begin());
    if (parts.empty())
        return false;
    for (size_t i = 0; i < parts.size() && i < 2; ++i)
    {
        if (parts[i] == "." || parts[i] == "..")
            return false;
    }

    key.organisation = Latin1(parts[0]);
    if (parts.size() >= 2)
        key.application = Latin1(parts[1]);
    QStringList groups;
    for (size_t i = 2; i < parts.size(); ++i)
        groups.append(Escape(parts[i]));
    key.group = groups.join(QLatin1Char('/'));
    return true;
}

QString ConfigFolder()
{
    for (const char* variable : {"VELMORAN_CONFIG_DIR", "XDG_CONFIG_HOME"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return QString::fromLocal8Bit(value);
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

std::unique_ptr<QSettings> OpenSettings(const RegistryKey& key)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ConfigFolder());
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, key.organisation,
                                                key.application);
    // Only the user's own file counts: no organisation-wide or system-wide files behind it.
    settings->setFallbacksEnabled(false);
    return settings;
}

QString InGroup(const RegistryKey& key, const QString& name)
{
    return key.group.isEmpty() ? name : key.group + QLatin1Char('/') + name;
}

bool SettingsFileExists(const QSettings& settings)
{
    return QFileInfo(settings.fileName()).isFile();
}

bool Sync(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool ValidName(std::string_view name)
{
    return name.find('\0') == std::string_view::npos;
}

QVariant ReadValue(std::string_view keyPath, std::string_view name)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ValidName(name) || !ParseKeyPath(keyPath, key))
        return {};
    return OpenSettings(key)->value(InGroup(key, Escape(name)));
}

// Puts the value into the open settings unless they hold it already; true when something changed, which
// then needs a sync.
bool PutValue(QSettings& settings, const RegistryKey& key, std::string_view name, const QVariant& value)
{
    const QString valueKey = InGroup(key, Escape(name));
    const bool hasMarker = key.group.isEmpty() || settings.contains(InGroup(key, kKeyMarker));
    // Rewriting what is already stored would only cost a file write and a disk sync.
    if (hasMarker && SettingsFileExists(settings) && settings.contains(valueKey) &&
        settings.value(valueKey).toString() == value.toString())
        return false;
    if (!hasMarker)
        settings.setValue(InGroup(key, kKeyMarker), QString());
    settings.setValue(valueKey, value);
    return true;
}

QVariant ToVariant(const RegValue& value)
{
    if (const int32_t* pNumber = std::get_if<int32_t>(&value.value))
        return QVariant(static_cast<int>(*pNumber));
    return Latin1(std::get<std::string>(value.value));
}

bool WriteValue(std::string_view keyPath, std::string_view name, const QVariant& value)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ValidName(name) || !ParseKeyPath(keyPath, key))
        return false;
    std::unique_ptr<QSettings> settings = OpenSettings(key);
    return !PutValue(*settings, key, name, value) || Sync(*settings);
}

} // namespace

bool RegCreateKey(std::string_view keyPath)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ParseKeyPath(keyPath, key))
        return false;
    std::unique_ptr<QSettings> settings = OpenSettings(key);
    if (!key.group.isEmpty())
    {
        settings->setValue(InGroup(key, kKeyMarker), QString());
        return Sync(*settings);
    }
    if (SettingsFileExists(*settings))
        return true;
    QFileInfo file(settings->fileName());
    QFile created(file.filePath());
    return QDir().mkpath(file.absolutePath()) && created.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool RegKeyExists(std::string_view keyPath)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ParseKeyPath(keyPath, key))
        return false;
    std::unique_ptr<QSettings> settings = OpenSettings(key);
    if (!SettingsFileExists(*settings))
        return false;
    if (key.group.isEmpty())
        return true;
    settings->beginGroup(key.group);
    return !settings->allKeys().isEmpty();
}

bool RegDeleteKey(std::string_view keyPath)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ParseKeyPath(keyPath, key))
        return false;
    std::unique_ptr<QSettings> settings = OpenSettings(key);
    if (!SettingsFileExists(*settings))
        return false;
    if (key.group.isEmpty())
        return QFile::remove(settings->fileName());

    // Removing the group by its own name would take a value of the same name in the parent with it.
    settings->beginGroup(key.group);
    const QStringList keys = settings->allKeys();
    for (const QString& name : keys)
        settings->remove(name);
    settings->endGroup();
    return !keys.isEmpty() && Sync(*settings);
}

int32_t RegReadInt(std::string_view keyPath, std::string_view name, int32_t defaultValue)
{
    QVariant value = ReadValue(keyPath, name);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    qlonglong number = value.toString().toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return defaultValue;
    return static_cast<int32_t>(number);
}

bool RegWriteInt(std::string_view keyPath, std::string_view name, int32_t value)
{
    return WriteValue(keyPath, name, QVariant(static_cast<int>(value)));
}

std::string RegReadString(std::string_view keyPath, std::string_view name, std::string_view defaultValue)
{
    QVariant value = ReadValue(keyPath, name);
    if (!value.isValid())
        return std::string(defaultValue);
    return value.toString().toLatin1().toStdString();
}

bool RegWriteString(std::string_view keyPath, std::string_view name, std::string_view text)
{
    return WriteValue(keyPath, name, Latin1(text));
}

bool RegWriteValues(std::string_view keyPath, const std::vector<RegValue>& values)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ParseKeyPath(keyPath, key))
        return false;
    for (const RegValue& value : values)
        if (!ValidName(value.name))
            return false;
    std::unique_ptr<QSettings> settings = OpenSettings(key);
    bool bChanged = false;
    for (const RegValue& value : values)
        bChanged |= PutValue(*settings, key, value.name, ToVariant(value));
    return !bChanged || Sync(*settings);
}

bool RegDeleteValue(std::string_view keyPath, std::string_view name)
{
    std::lock_guard lock(g_registryMutex);
    RegistryKey key;
    if (!ValidName(name) || !ParseKeyPath(keyPath, key))
        return false;
    std::unique_ptr<QSettings> settings = OpenSettings(key);
    const QString valueKey = InGroup(key, Escape(name));
    if (!settings->contains(valueKey))
        return false;

    // QSettings removes a subkey of the same name along with the value; put the subkey back.
    std::vector<std::pair<QString, QVariant>> subkey;
    settings->beginGroup(valueKey);
    for (const QString& subName : settings->allKeys())
        subkey.emplace_back(subName, settings->value(subName));
    settings->endGroup();
    settings->remove(valueKey);
    for (const auto& [subName, subValue] : subkey)
        settings->setValue(valueKey + QLatin1Char('/') + subName, subValue);
    return Sync(*settings);
}

} // namespace platform
