#pragma once

// Small helpers for the accept/reject tables of the strict records.

#include "LectrovaCore/Json/JsonReader.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <initializer_list>

namespace recordtest {

// Any JSON value written as text (a bare number, string, object …).
inline QJsonValue json(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    EXPECT_TRUE(document.isArray()) << "bad fixture: " << text;
    return document.array().at(0);
}

inline QJsonObject object(const char* text)
{
    return json(text).toObject();
}

// The object with the value at a dotted path replaced (or removed when value is nullptr).
// A numeric path piece indexes an array: "questions.0.options".
inline QJsonValue with(const QJsonValue& root, const QStringList& path, const char* value)
{
    if (path.isEmpty()) {
        return json(value);
    }
    const QString& head = path.first();
    const QStringList rest = path.mid(1);
    if (root.isArray()) {
        QJsonArray array = root.toArray();
        const int index = head.toInt();
        if (rest.isEmpty() && value == nullptr) {
            array.removeAt(index);
        } else {
            array[index] = with(array.at(index), rest, value);
        }
        return array;
    }
    QJsonObject object = root.toObject();
    if (rest.isEmpty() && value == nullptr) {
        object.remove(head);
    } else {
        object[head] = with(object.value(head), rest, value);
    }
    return object;
}

inline QJsonObject with(const QJsonObject& root, const char* path, const char* value)
{
    return with(QJsonValue(root), QString::fromLatin1(path).split(QLatin1Char('.')), value).toObject();
}

template <typename T> bool readable(const QJsonValue& value)
{
    return lectrova::tryFromJson<T>(value).has_value();
}

// One change to a valid fixture and whether the record still reads. value nullptr removes the key.
struct Change {
    const char* path;
    const char* value;
    bool readable;
};

// One change to a fixture and whether the record read from it still equals the one read from the fixture.
struct Variation {
    const char* path;
    const char* value;
    bool equal;
};

inline constexpr const char* removed = nullptr;

template <typename T> void expectChanges(const QJsonObject& valid, std::initializer_list<Change> changes)
{
    ASSERT_TRUE(readable<T>(valid)) << "the fixture itself must read";
    for (const Change& change : changes) {
        const QJsonObject changed = with(valid, change.path, change.value);
        EXPECT_EQ(readable<T>(changed), change.readable)
            << change.path << " = " << (change.value ? change.value : "(removed)");
    }
}

} // namespace recordtest
