/*
 * Gives the record tests their valid JSON samples and the tools to vary them. A test parses a
 * sample with fixtureObject, passes it through edited to change or remove one member, and asks
 * readsAs whether the result still reads as the record. Malformed sample text throws, so a typing
 * mistake in a test is not taken for a refusal by the reader.
 */
#pragma once

#include "LectrovaCore/Json/JsonReader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <stdexcept>

namespace lectrova::test {

// Wraps the text as the member "v" of an object and takes it out again, because a JSON document is
// parsed here with an object at its top and a bare 7 or null has to work too: "7" is parsed as
// {"v":7} and returned as the number 7.
inline QJsonValue fixtureValue(const char* json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}", &error);
    if (error.error != QJsonParseError::NoError) {
        throw std::invalid_argument(std::string("bad fixture: ") + json);
    }
    return document.object().value(QStringLiteral("v"));
}

inline QJsonObject fixtureObject(const char* json)
{
    // Text that is valid JSON but not an object gives an empty object here, not an exception.
    return fixtureValue(json).toObject();
}

// One change to a valid fixture: the member `key` replaced by `value` (JSON text), or removed when `value` is null.
struct Edit {
    const char* key;
    const char* value;
};

// The object is taken by value, so the caller's base stays as it was and can serve the next row.
inline QJsonObject edited(QJsonObject object, const Edit& edit)
{
    const QString key = QString::fromUtf8(edit.key);
    if (edit.value == nullptr) {
        object.remove(key);
    } else {
        // Replaces the member if it exists and adds it otherwise, which is how the rows with
        // unknown members work.
        object.insert(key, fixtureValue(edit.value));
    }
    return object;
}

// A row of an accept/reject table: the edit, and whether the record still reads after it.
struct ReadCase {
    Edit edit;
    bool reads;
};

template <typename T> bool readsAs(const QJsonValue& value)
{
    return tryFromJson<T>(value).has_value();
}

inline QString describe(const Edit& edit)
{
    return QString::fromUtf8(edit.key) + QStringLiteral(" = ")
        + (edit.value ? QString::fromUtf8(edit.value) : QStringLiteral("<missing>"));
}

// Valid fixtures shared by the room record tests; every optional member is present in the full ones.
inline constexpr const char* trackJson = R"({"kind":"video","sessionId":"s1","trackName":"cam"})";

// Tests flip these exact values, for example isMuted from false to true. If a value here is
// changed to the flipped one, that change does nothing and its inequality check fails.
inline constexpr const char* participantJson = R"({
    "id":"p1","name":"Asha","role":"panelist","sessionId":"s1",
    "tracks":[{"kind":"audio","sessionId":"s1","trackName":"mic"},{"kind":"video","sessionId":"s1","trackName":"cam"}],
    "isMuted":false,"isVideoOn":true,"isScreenSharing":false,"handRaised":true,"waiting":false})";

inline constexpr const char* chatMessageJson = R"({
    "id":"m1","senderId":"p1","senderName":"Asha","senderRole":"host","body":"Hello","createdAt":1700000000.25,
    "isPinned":true,"toId":"p2","toName":"Ravi"})";

inline constexpr const char* questionJson = R"({
    "id":"q1","askerId":"p3","askerName":"Meera","question":"Slides?","isAnonymous":false,"status":"answered",
    "answer":"Yes","upvotes":4,"createdAt":1700000001.5})";

inline constexpr const char* draftJson = R"({
    "id":"d1","toId":"p3","toName":"Meera","question":"Is it recorded?","reply":"Yes, it is."})";

inline constexpr const char* aiSettingJson = R"({"mode":"draft","audience":"public"})";

inline constexpr const char* pollJson = R"({
    "id":"poll1","question":"Which day?","options":[{"id":"a","text":"Monday"},{"id":"b","text":"Friday"}],
    "status":"live","tallies":{"a":2,"b":1},"totalVotes":3,"resultsPublic":false,"allowMultiple":true,
    "correctOptionIds":["b"],"closesAt":1700000060000})";

inline constexpr const char* playbackJson = R"({"mode":"video","offsetSeconds":30,"paused":false,"at":1700000000000})";

inline constexpr const char* pollSetRunJson = R"({
    "id":"run1","setId":"set1","name":"Feedback","quiz":true,
    "questions":[{"id":"q1","type":"single","text":"Pick one","required":true,"options":["A","B"],"correct":[0],
                  "minChars":0,"maxChars":0,"scale":0}],
    "status":"live","resultsShared":false,"responseCount":2,
    "results":[{"q":"q1","answered":2,"counts":[1,1],"texts":[]}]})";

} // namespace lectrova::test
