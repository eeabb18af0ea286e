#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace lectrova {

// One HTTP request as the client hands it to a transport. The URL is kept as text so that the escaping the
// client chose is what a transport (and a test) sees.
struct TransportRequest {
    QString url;
    QByteArray method;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;
    std::chrono::seconds timeout { 20 };

    // The value of the first header with this name, compared without regard to case.
    [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
};

// One HTTP answer: its status, its header fields and its body.
struct TransportResponse {
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
};

// Carries exactly one request. A failure (an exception) means that no HTTP answer came.
using Transport = std::function<QCoro::Task<TransportResponse>(TransportRequest)>;

} // namespace lectrova
