/*
 * Takes a recording in numbered parts and checks them before accepting the whole. Init opens an
 * Upload in the shared state and answers one signed address per part; PUTs to those addresses
 * store bytes and an MD5 tag in that record; complete compares the client's list of tags with the
 * record, checks the total size and hashes the joined bytes. Calls have to come in that order, and
 * once an upload is completed further PUTs get 409. Faults that the test routes plant in
 * m_partFaults make chosen PUTs fail without storing anything.
 */
#include "devserver/RestApi.h"
#include "devserver/RestSupport.h"
#include "devserver/ServiceState.h"

#include <QCryptographicHash>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QUrlQuery>

namespace devserver {

namespace {

using Method = QHttpServerRequest::Method;

// Rounds up, so a shorter last part counts as one: 10 bytes in parts of 4 give (10 + 3) / 4 = 3
// parts, 8 bytes give 11 / 4 = 2. Init, the PUT range check and complete all rely on this number,
// so they agree as long as it is computed from the upload's own partSizeBytes.
qint64 partCount(const Upload& upload)
{
    return (upload.sizeBytes + upload.partSizeBytes - 1) / upload.partSizeBytes;
}

} // namespace

void RestApi::installUploads(QHttpServer& server)
{
    // Names the webinar an upload should go to. Nothing is created: the id answered is that of the
    // webinar ownedWebinar found for "recordedWebinarId". The file name has to be non-empty, but
    // the answer does not depend on it.
    server.route(QStringLiteral("/recordings/upload/holder"), Method::Post, [this](const QHttpServerRequest& request) {
        const Account* account = signedInAccount(request);
        if (account == nullptr) {
            return rest::unauthorized();
        }
        const auto body = rest::bodyObject(request);
        const auto fileName = body ? rest::text(*body, QStringLiteral("fileName")) : std::nullopt;
        const auto recordedId = body ? rest::text(*body, QStringLiteral("recordedWebinarId")) : std::nullopt;
        if (!fileName || !recordedId || fileName->isEmpty()) {
            return rest::badRequest(QStringLiteral("\"fileName\" and \"recordedWebinarId\" must be texts"));
        }
        const Webinar* webinar = ownedWebinar(*recordedId, *account);
        if (webinar == nullptr) {
            return rest::notFound(QStringLiteral("That webinar does not exist."));
        }
        return rest::json(QJsonObject { { QStringLiteral("webinarId"), webinar->id } });
    });

    server.route(QStringLiteral("/webinars/<arg>/upload/init"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            const Webinar* webinar = ownedWebinar(webinarId, *account);
            if (webinar == nullptr) {
                return rest::notFound(QStringLiteral("That webinar does not exist."));
            }
            const auto body = rest::bodyObject(request);
            const auto fileName = body ? rest::text(*body, QStringLiteral("fileName")) : std::nullopt;
            const auto sizeBytes = body ? rest::integer(*body, QStringLiteral("sizeBytes")) : std::nullopt;
            const auto contentType = body ? rest::text(*body, QStringLiteral("contentType")) : std::nullopt;
            // A missing or non-integer size becomes 0 and so fails the same "size < 1" test as a
            // zero or negative one. Past this check the size is at least 1, so there is at least
            // one part.
            const qint64 size = sizeBytes.value_or(0);
            if (!fileName || !contentType || size < 1 || fileName->isEmpty()) {
                return rest::badRequest(
                    QStringLiteral("\"fileName\", \"contentType\" and a positive \"sizeBytes\" are needed"));
            }
            const Upload& upload = m_state.openUpload(webinar->id, account->id, *fileName, size);
            QJsonArray parts;
            // Part numbers start at 1, not 0, and the PUT route accepts the same range. The
            // multi-argument arg() fills the placeholders in a single pass, so a percent sign
            // inside an inserted text is not taken for another placeholder.
            for (qint64 number = 1; number <= partCount(upload); ++number) {
                const QString url = QStringLiteral("%1/uploads/%2/parts/%3?signature=%4")
                                        .arg(m_state.originText(), upload.uploadId, QString::number(number),
                                            m_state.partSignature(upload.uploadId, number));
                parts.append(QJsonObject { { QStringLiteral("partNumber"), number }, { QStringLiteral("url"), url } });
            }
            QJsonObject answer { { QStringLiteral("uploadId"), upload.uploadId }, { QStringLiteral("key"), upload.key },
                { QStringLiteral("partSizeBytes"), upload.partSizeBytes }, { QStringLiteral("parts"), parts } };
            // An upload that already holds parts is answered with their numbers and tags. The
            // client can then skip those PUTs and still has the tags it must list on complete.
            if (!upload.parts.isEmpty()) {
                QJsonArray held;
                for (auto it = upload.parts.constBegin(); it != upload.parts.constEnd(); ++it) {
                    held.append(QJsonObject {
                        { QStringLiteral("partNumber"), it.key() }, { QStringLiteral("etag"), it.value().etag } });
                }
                answer.insert(QStringLiteral("uploadedParts"), held);
            }
            return rest::json(answer);
        });

    // The pre-signed part addresses: the signature in the query stands in for the bearer token.
    server.route(QStringLiteral("/uploads/<arg>/parts/<arg>"), Method::Put,
        [this](const QString& uploadId, qint64 partNumber, const QHttpServerRequest& request) {
            const QString signature = QUrlQuery(request.url()).queryItemValue(QStringLiteral("signature"));
            // The signature is computed again from the upload id and part number in the path, so
            // an address signed for part 1 does not work for part 2. This comes before the lookup:
            // a wrong signature gets 403 whether or not the upload exists.
            if (signature.isEmpty() || signature != m_state.partSignature(uploadId, partNumber)) {
                return rest::error(
                    403, QStringLiteral("SIGNATURE_INVALID"), QStringLiteral("This upload address is not valid."));
            }
            Upload* upload = m_state.upload(uploadId);
            if (upload == nullptr) {
                return rest::notFound(QStringLiteral("That upload does not exist."));
            }
            // Logged ahead of the checks below, so PUTs refused as finished, out of range or by a
            // planted fault appear in the log too.
            upload->putLog.append(partNumber);
            if (upload->completed) {
                return rest::error(409, QStringLiteral("UPLOAD_COMPLETED"), QStringLiteral("This upload is finished."));
            }
            if (partNumber < 1 || partNumber > partCount(*upload)) {
                return rest::badRequest(QStringLiteral("the part number is out of range"));
            }
            // Faults are keyed by part number alone, so the next PUT of that number uses one up,
            // whichever upload it belongs to. Coming after the range check, an out-of-range PUT
            // does not use one up.
            const auto fault = m_partFaults.find(partNumber);
            if (fault != m_partFaults.end()) {
                // Copied first because erase() below invalidates the iterator. With remaining = 2
                // the first PUT lowers it to 1 and fails, the second lowers it to 0, removes the
                // entry and still fails, and the third is stored.
                const PartFault now = fault.value();
                if (--fault->remaining <= 0) {
                    m_partFaults.erase(fault);
                }
                // This takes precedence over the status: the client sees success but gets no ETag
                // header, and the part is not stored.
                if (now.withoutEtag) {
                    return rest::json(QJsonObject { { QStringLiteral("ok"), true } });
                }
                return rest::error(now.status, QStringLiteral("STORAGE_UNAVAILABLE"),
                    QStringLiteral("The storage did not take this part. Try again."));
            }
            const QByteArray bytes = request.body();
            // The double quotes are part of the tag. Complete compares the text exactly, so the
            // client must send it back with them.
            const QString etag = QStringLiteral("\"%1\"").arg(
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
            // Sending a part again replaces its bytes and tag, so complete then expires the older
            // tag and expects the newer one.
            upload->parts.insert(partNumber, UploadPart { bytes, etag });
            QHttpServerResponse answer(QHttpServerResponder::StatusCode::Ok);
            answer.setHeader(QByteArrayLiteral("ETag"), etag.toLatin1());
            return answer;
        });

    server.route(QStringLiteral("/webinars/<arg>/upload/complete"), Method::Post,
        [this](const QString& webinarId, const QHttpServerRequest& request) {
            const Account* account = signedInAccount(request);
            if (account == nullptr) {
                return rest::unauthorized();
            }
            const auto body = rest::bodyObject(request);
            const auto uploadId = body ? rest::text(*body, QStringLiteral("uploadId")) : std::nullopt;
            const auto key = body ? rest::text(*body, QStringLiteral("key")) : std::nullopt;
            const QJsonValue partsValue = body ? body->value(QStringLiteral("parts")) : QJsonValue();
            if (!uploadId || !key || !partsValue.isArray()) {
                return rest::badRequest(QStringLiteral("\"uploadId\", \"key\" and \"parts\" are needed"));
            }
            Upload* upload = m_state.upload(*uploadId);
            // A wrong webinar, owner or key gets the same 404 as an unknown id, so the answer does
            // not reveal which of them failed.
            if (upload == nullptr || upload->webinarId != webinarId || upload->ownerId != account->id
                || upload->key != *key) {
                return rest::notFound(QStringLiteral("That upload does not exist."));
            }
            // Every part once, in any order, each with the tag the storage gave it.
            QMap<qint64, QString> listed;
            for (const QJsonValue& entry : partsValue.toArray()) {
                const auto number = rest::integer(entry.toObject(), QStringLiteral("partNumber"));
                const auto etag = rest::text(entry.toObject(), QStringLiteral("etag"));
                if (!number || !etag || listed.contains(*number)) {
                    return rest::badRequest(QStringLiteral("each part needs one \"partNumber\" and its \"etag\""));
                }
                listed.insert(*number, *etag);
            }
            // PUT stores only numbers from 1 to partCount. This many distinct numbers, each found
            // in the stored parts below, therefore means that no part is missing.
            if (listed.size() != partCount(*upload)) {
                return rest::error(
                    400, QStringLiteral("UPLOAD_INCOMPLETE"), QStringLiteral("The upload is missing parts."));
            }
            QCryptographicHash whole(QCryptographicHash::Md5);
            qint64 total = 0;
            // QMap iterates in ascending key order, so the bytes are hashed in file order even if
            // the client listed part 3 before part 1.
            for (auto it = listed.constBegin(); it != listed.constEnd(); ++it) {
                const auto stored = upload->parts.constFind(it.key());
                if (stored == upload->parts.constEnd() || stored->etag != it.value()) {
                    return rest::error(400, QStringLiteral("ETAG_MISMATCH"),
                        QStringLiteral("Part %1 does not match what was stored.").arg(it.key()));
                }
                whole.addData(stored->bytes);
                total += stored->bytes.size();
            }
            // PUT does not check the length of a part; a short or long one shows up here, in the
            // sum. For a 10-byte upload, parts of 4, 4 and 1 bytes add up to 9 and are refused.
            if (total != upload->sizeBytes) {
                return rest::error(400, QStringLiteral("SIZE_MISMATCH"),
                    QStringLiteral("The parts hold %1 bytes, not %2.").arg(total).arg(upload->sizeBytes));
            }
            upload->completed = true;
            upload->completedMd5 = whole.result().toHex();
            // Only the bytes are dropped. The numbers and tags stay, so the test route that lists
            // uploads can still show the parts.
            for (auto& part : upload->parts) {
                part.bytes.clear(); // the assembled file is accounted for; its bytes are not kept
            }
            return rest::json(QJsonObject { { QStringLiteral("recordingId"), upload->uploadId },
                { QStringLiteral("sizeBytes"), upload->sizeBytes } });
        });
}

} // namespace devserver
