// The recording upload of APIClient: a holder, a multipart upload, the parts one by one with up to four attempts
// each, and the list of parts the service now holds.

#include "LectrovaCore/Api/APIClient.h"

#include "LectrovaCore/Api/FileSystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace lectrova {

namespace {

struct UploadHolder {
    QString webinarId;
};

// One part the service wants sent: its number, counted from 1, and an address that may be absolute
// or only a path under the service's base.
struct UploadTarget {
    qint64 partNumber = 0;
    QString url;
};

// A part the service already holds from earlier; it is not sent again, but its etag still goes
// into the completing request.
struct UploadStored {
    qint64 partNumber = 0;
    QString etag;
};

struct UploadInitial {
    QString uploadId;
    QString key;
    qint64 partSizeBytes = 0;
    QList<UploadTarget> parts;
    std::optional<QList<UploadStored>> uploadedParts;
};

} // namespace

// This and the other fromJson specializations stand outside the unnamed namespace because a
// template can only be specialized in a namespace that encloses its primary template.
template <> UploadHolder fromJson<UploadHolder>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return { r.required<QString>(QStringLiteral("webinarId")) };
}

template <> UploadTarget fromJson<UploadTarget>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return { r.required<qint64>(QStringLiteral("partNumber")), r.required<QString>(QStringLiteral("url")) };
}

template <> UploadStored fromJson<UploadStored>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return { r.required<qint64>(QStringLiteral("partNumber")), r.required<QString>(QStringLiteral("etag")) };
}

// Follows the specializations for its element types, which must be declared before their first
// use. The values fill UploadInitial by position, so their order has to match the fields; swapping
// uploadId and key would still compile.
template <> UploadInitial fromJson<UploadInitial>(const QJsonValue& value, const QString& path)
{
    const JsonReader r(value, path);
    return {
        r.required<QString>(QStringLiteral("uploadId")),
        r.required<QString>(QStringLiteral("key")),
        r.required<qint64>(QStringLiteral("partSizeBytes")),
        r.requiredArray<UploadTarget>(QStringLiteral("parts")),
        r.optionalArray<UploadStored>(QStringLiteral("uploadedParts")),
    };
}

namespace {

// Resumed and freshly sent parts both go through here, so the completing request lists them in one
// shape.
QJsonObject completedPart(qint64 partNumber, const QString& etag)
{
    return { { QStringLiteral("partNumber"), partNumber }, { QStringLiteral("etag"), etag } };
}

} // namespace

// The arguments are taken by value because the coroutine still needs them after it suspends. An
// exception at any step leaves before the completing request, so the service is not told to finish
// an upload whose part failed.
QCoro::Task<void> APIClient::uploadRecording(
    QString file, QString fileName, QString recordedWebinarId, std::function<void(double)> onProgress)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        throw FileSystemError(QStringLiteral("The file \"%1\" does not exist.").arg(file));
    }
    const qint64 fileSize = info.size();
    // Refused before the service is contacted. It also keeps the later division by fileSize and
    // the fileSize - 1 in the range check meaningful.
    if (fileSize <= 0) {
        throw APIError::emptyFile();
    }

    const QJsonObject holderBody { { QStringLiteral("fileName"), fileName },
        { QStringLiteral("recordedWebinarId"), recordedWebinarId } };
    // The id in this answer, not recordedWebinarId, addresses both the init and the complete
    // request.
    const auto holder
        = decode<UploadHolder>(co_await post(QStringLiteral("/recordings/upload/holder"), holderBody, true));

    const QJsonObject initBody {
        { QStringLiteral("fileName"), fileName },
        { QStringLiteral("sizeBytes"), fileSize },
        { QStringLiteral("contentType"), QStringLiteral("video/mp4") },
    };
    const auto initial = decode<UploadInitial>(co_await post(
        QStringLiteral("/webinars/") + holder.webinarId + QStringLiteral("/upload/init"), initBody, true));

    QJsonArray completed;
    QSet<qint64> done;
    // A missing uploadedParts counts as an empty list, so a fresh upload and a resumed one take
    // the same path.
    for (const UploadStored& stored : initial.uploadedParts.value_or(QList<UploadStored> {})) {
        completed.append(completedPart(stored.partNumber, stored.etag));
        done.insert(stored.partNumber);
    }

    QFile reader(file); // closed on every way out by its destructor
    if (!reader.open(QIODevice::ReadOnly)) {
        throw FileSystemError(reader.errorString());
    }

    QList<UploadTarget> parts = initial.parts;
    // Ascending order matters because the loop below stops at the first part beyond the end of the
    // file; unsorted, such a part would cut off valid ones after it.
    std::stable_sort(parts.begin(), parts.end(),
        [](const UploadTarget& a, const UploadTarget& b) { return a.partNumber < b.partNumber; });

    for (const UploadTarget& part : parts) {
        // Skipped parts report no progress; the next part sent does so with its position in the
        // whole file, so a resumed upload starts part of the way along.
        if (done.contains(part.partNumber)) {
            continue;
        }
        // The service never sends these; refusing them keeps offsets from turning negative or endless.
        if (part.partNumber < 1 || initial.partSizeBytes < 1) {
            throw APIError::badResponse();
        }
        // Written without the product so that a far-off part number cannot overflow.
        if (part.partNumber - 1 > (fileSize - 1) / initial.partSizeBytes) {
            break; // the part would start at or beyond the end of the file
        }
        const qint64 offset = (part.partNumber - 1) * initial.partSizeBytes;
        if (!reader.seek(offset)) {
            throw FileSystemError(reader.errorString());
        }
        // Reads at most one part into memory; the last one may be shorter, such as 2 bytes at
        // offset 8 of a 10-byte file.
        const QByteArray bytes = reader.read(initial.partSizeBytes);
        if (bytes.isEmpty()) {
            if (reader.error() != QFileDevice::NoError) {
                throw FileSystemError(reader.errorString());
            }
            break;
        }

        const QString address = part.url.startsWith(QLatin1String("http"))
            ? part.url
            : m_config.api.toString(QUrl::FullyEncoded) + part.url;
        // Parsed only to check the address before any attempt is spent on it; the request itself
        // carries the text in address.
        const QUrl parsed = QUrl::fromEncoded(address.toUtf8(), QUrl::StrictMode);
        if (!parsed.isValid() || parsed.scheme().isEmpty() || parsed.host().isEmpty()) {
            throw APIError::badUrl();
        }

        // Starts out filled so that the rethrow below has an exception to throw; each failed
        // attempt replaces it, and the caller sees the last one.
        std::exception_ptr lastError = std::make_exception_ptr(APIError::offline());
        bool sent = false;
        for (int attempt = 1; attempt <= 4 && !sent; ++attempt) {
            // Built anew for each attempt because the request is moved into the transport; bytes
            // stays behind for the next try.
            TransportRequest put;
            put.url = address;
            put.method = "PUT";
            put.timeout = uploadPartTimeout;
            put.headers.emplace_back("Content-Type", "application/octet-stream");
            put.body = bytes;
            try {
                const TransportResponse answer = co_await m_partTransport(std::move(put));
                const auto etag = answer.header("ETag");
                // A success status without an ETag counts as a failed attempt, since the
                // completing request needs an etag for the part.
                if (answer.status >= 200 && answer.status <= 299 && etag) {
                    completed.append(completedPart(part.partNumber, QString::fromUtf8(*etag)));
                    sent = true;
                } else {
                    lastError = std::make_exception_ptr(APIError::decode(answer.status, answer.body));
                }
            } catch (...) {
                lastError = std::current_exception();
            }
            // Handled after the try block because co_await is not allowed in a catch handler, and
            // so that an exception from onProgress ends the upload instead of causing a resend.
            if (sent) {
                if (onProgress) {
                    const double fraction = static_cast<double>(offset + bytes.size()) / static_cast<double>(fileSize);
                    onProgress(std::min(fraction, 1.0));
                }
            } else {
                // Attempts count from 1 and pauses from 0, so attempts 1 to 4 read entries 0 to 3.
                co_await QCoro::sleepFor(m_uploadPauses.afterAttempt[static_cast<size_t>(attempt - 1)]);
            }
        }
        if (!sent) {
            std::rethrow_exception(lastError);
        }
    }

    const QJsonObject completeBody {
        { QStringLiteral("uploadId"), initial.uploadId },
        { QStringLiteral("key"), initial.key },
        { QStringLiteral("parts"), completed },
    };
    co_await post(
        QStringLiteral("/webinars/") + holder.webinarId + QStringLiteral("/upload/complete"), completeBody, true);
}

} // namespace lectrova
