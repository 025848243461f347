#include "ui/settings/BackupFile.h"

#include "core/ClipboardItemJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace {

constexpr int indentWidth = 2;

void appendIndent(QByteArray& out, int level)
{
    out.append(level * indentWidth, ' ');
}

// Standard JSON escaping on UTF-8 bytes: multi-byte sequences never contain a
// byte below 0x80, so only quote, backslash and control bytes need attention.
void appendString(QByteArray& out, const QString& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00");
                out.append(hexDigits[byte >> 4]);
                out.append(hexDigits[byte & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void appendValue(QByteArray& out, const QJsonValue& value, int level);

void appendObject(QByteArray& out, const QJsonObject& object, int level)
{
    if (object.isEmpty()) {
        out.append("{}");
        return;
    }
    out.append("{\n");
    // QJsonObject keeps its keys sorted, which is the order the file promises.
    for (auto it = object.begin(); it != object.end(); ++it) {
        appendIndent(out, level + 1);
        appendString(out, it.key());
        out.append(": ");
        appendValue(out, it.value(), level + 1);
        out.append(std::next(it) == object.end() ? "\n" : ",\n");
    }
    appendIndent(out, level);
    out.append('}');
}

void appendArray(QByteArray& out, const QJsonArray& array, int level)
{
    if (array.isEmpty()) {
        out.append("[]");
        return;
    }
    out.append("[\n");
    for (qsizetype i = 0; i < array.size(); ++i) {
        appendIndent(out, level + 1);
        appendValue(out, array.at(i), level + 1);
        out.append(i + 1 == array.size() ? "\n" : ",\n");
    }
    appendIndent(out, level);
    out.append(']');
}

void appendValue(QByteArray& out, const QJsonValue& value, int level)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        if (std::isfinite(value.toDouble())) {
            out.append(QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
        } else {
            out.append("null");
        }
        break;
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Array:
        appendArray(out, value.toArray(), level);
        break;
    case QJsonValue::Object:
        appendObject(out, value.toObject(), level);
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    }
}

} // namespace

namespace BackupFile {

QString fileName(const QDateTime& localTime)
{
    return QStringLiteral("wrenfold-backup-")
           + QLocale::c().toString(localTime, QStringLiteral("HH-mm-ss_dd.MM.yy"))
           + QStringLiteral(".json");
}

QByteArray encode(const QList<ClipboardItem>& items)
{
    QByteArray out;
    // Roughly what an item of short text takes, so that the buffer grows rarely.
    out.reserve(items.size() * 160 + 8);
    out.append('[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        out.append(i == 0 ? "\n" : ",\n");
        appendIndent(out, 1);
        appendObject(out, ClipboardItemJson::encode(items.at(i)), 1);
    }
    out.append(items.isEmpty() ? "]\n" : "\n]\n");
    return out;
}

void write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw BackupFileError(file.errorString().toStdString());
    }
    // QSaveFile would carry over the permissions of a file it replaces; a
    // backup holds whatever the user copied, passwords included.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw BackupFileError(file.errorString().toStdString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw BackupFileError(file.errorString().toStdString());
    }
}

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw BackupFileError(file.errorString().toStdString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw BackupFileError(file.errorString().toStdString());
    }
    return bytes;
}

} // namespace BackupFile
