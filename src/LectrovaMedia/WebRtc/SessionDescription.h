#pragma once

#include <QString>

namespace lectrova {

struct SessionDescription {
    enum class Type { offer, answer };
    Type type = Type::offer;
    QString sdp;
};

// A failure reported by webrtcbin (a refused description, an offer it could not make), with its own text.
class WebRtcError : public std::exception {
public:
    explicit WebRtcError(QString message)
        : m_message(std::move(message))
        , m_what(m_message.toStdString())
    {
    }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace lectrova
