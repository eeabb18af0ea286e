/*
 * Compares polls and carries them, with their options and vote counts, between JSON and memory.
 * The counts are a map keyed by data rather than by fixed names, so they have their own reader,
 * comparison and writing loop, while the other fields go through the common reader and writer.
 */
#include "LectrovaCore/Room/Records/RoomPoll.h"

#include "LectrovaCore/Json/JsonWriter.h"
#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

namespace {

// Reads an object whose keys are not known beforehand, converting each value to a whole number.
// The key is added to the path, so the value under "a" in an object at "poll.tallies" is read as
// "poll.tallies.a". An empty object gives an empty map.
QHash<QString, qint64> readTallies(const JsonReader& reader, const QString& key)
{
    const QJsonObject object = reader.required<QJsonObject>(key);
    const QString path = reader.pathOf(key);
    QHash<QString, qint64> tallies;
    tallies.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        tallies.insert(it.key(), fromJson<qint64>(it.value(), path + QLatin1Char('.') + it.key()));
    }
    return tallies;
}

// Maps compare by their keys as Unicode texts; only when the plain comparison fails are the keys normalised.
bool sameTallies(const QHash<QString, qint64>& a, const QHash<QString, qint64>& b)
{
    // The cheap case first: identically spelled keys with equal counts need no normalising.
    if (a == b) {
        return true;
    }
    // The loop below only walks `a`, so without this test {x: 1} would equal {x: 1, y: 2}.
    if (a.size() != b.size()) {
        return false;
    }
    // QHash looks keys up by their exact text, so `b` is rebuilt under canonical keys before the
    // keys of `a` can be found in it.
    QHash<QString, qint64> canonicalB;
    canonicalB.reserve(b.size());
    for (auto it = b.begin(); it != b.end(); ++it) {
        canonicalB.insert(canonicalText(it.key()), it.value());
    }
    // Two keys of `b` that normalise to one text overwrite each other, and one count is lost; such
    // a map is taken as different.
    if (canonicalB.size() != b.size()) {
        return false;
    }
    for (auto it = a.begin(); it != a.end(); ++it) {
        const auto found = canonicalB.constFind(canonicalText(it.key()));
        if (found == canonicalB.constEnd() || found.value() != it.value()) {
            return false;
        }
    }
    return true;
}

} // namespace

bool operator==(const RoomPoll::Option& a, const RoomPoll::Option& b)
{
    return sameText(a.id, b.id) && sameText(a.text, b.text);
}

// Options compare in order, so a reordered poll is a changed one. An absent closing time equals
// only another absent one.
bool operator==(const RoomPoll& a, const RoomPoll& b)
{
    return sameText(a.id, b.id) && sameText(a.question, b.question) && a.options == b.options
        && sameText(a.status, b.status) && sameTallies(a.tallies, b.tallies) && a.totalVotes == b.totalVotes
        && a.resultsPublic == b.resultsPublic && a.allowMultiple == b.allowMultiple
        && sameTexts(a.correctOptionIds, b.correctOptionIds) && a.closesAt == b.closesAt;
}

template <> RoomPoll::Option fromJson<RoomPoll::Option>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    RoomPoll::Option option;
    option.id = reader.required<QString>(QStringLiteral("id"));
    option.text = reader.required<QString>(QStringLiteral("text"));
    return option;
}

template <> RoomPoll fromJson<RoomPoll>(const QJsonValue& value, const QString& path)
{
    const JsonReader reader(value, path);
    RoomPoll poll;
    poll.id = reader.required<QString>(QStringLiteral("id"));
    poll.question = reader.required<QString>(QStringLiteral("question"));
    poll.options = reader.requiredArray<RoomPoll::Option>(QStringLiteral("options"));
    poll.status = reader.required<QString>(QStringLiteral("status"));
    poll.tallies = readTallies(reader, QStringLiteral("tallies"));
    // Taken as sent and not compared with the sum of the tallies.
    poll.totalVotes = reader.required<qint64>(QStringLiteral("totalVotes"));
    poll.resultsPublic = reader.required<bool>(QStringLiteral("resultsPublic"));
    poll.allowMultiple = reader.required<bool>(QStringLiteral("allowMultiple"));
    poll.correctOptionIds = reader.optionalArray<QString>(QStringLiteral("correctOptionIds"));
    poll.closesAt = reader.optional<double>(QStringLiteral("closesAt"));
    return poll;
}

QJsonObject toJson(const RoomPoll::Option& option)
{
    return JsonWriter().put(QStringLiteral("id"), option.id).put(QStringLiteral("text"), option.text).object();
}

QJsonObject toJson(const RoomPoll& poll)
{
    // Built by hand because the keys are data. The unordered walk over the hash does no harm,
    // since a JSON object is looked up by key.
    QJsonObject tallies;
    for (auto it = poll.tallies.begin(); it != poll.tallies.end(); ++it) {
        tallies.insert(it.key(), toJson(it.value()));
    }
    return JsonWriter()
        .put(QStringLiteral("id"), poll.id)
        .put(QStringLiteral("question"), poll.question)
        .put(QStringLiteral("options"), poll.options)
        .put(QStringLiteral("status"), poll.status)
        .put(QStringLiteral("tallies"), tallies)
        .put(QStringLiteral("totalVotes"), poll.totalVotes)
        .put(QStringLiteral("resultsPublic"), poll.resultsPublic)
        .put(QStringLiteral("allowMultiple"), poll.allowMultiple)
        .put(QStringLiteral("correctOptionIds"), poll.correctOptionIds)
        .put(QStringLiteral("closesAt"), poll.closesAt)
        .object();
}

} // namespace lectrova
