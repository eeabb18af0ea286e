#pragma once

#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace lectrova {

// What a pasted text or an opened URL asks the application to do: join with a token, join a webinar as its
// host (optionally with a host key), or look up a 10-digit webinar ID.
class DeepLink {
public:
    enum class Kind { join, host, code };

    struct Join {
        QString token; // exactly as written, case kept
        bool operator==(const Join&) const = default;
    };
    struct Host {
        QString webinarId; // a UUID, lower case
        std::optional<QString> key;
        bool operator==(const Host&) const = default;
    };
    struct Code {
        QString digits; // the ten number characters, spaces and dashes removed
        bool operator==(const Code&) const = default;
    };

    static DeepLink join(QString token) { return DeepLink(Join { std::move(token) }); }
    static DeepLink host(QString webinarId, std::optional<QString> key = std::nullopt)
    {
        return DeepLink(Host { std::move(webinarId), std::move(key) });
    }
    static DeepLink code(QString digits) { return DeepLink(Code { std::move(digits) }); }

    // Pure: no settings, no network. Absent for anything it does not recognise; callers pick the message.
    [[nodiscard]] static std::optional<DeepLink> parse(const QString& text);

    // The service's web hosts accepted in https links (lower case). Fixed for the life of the process.
    [[nodiscard]] static const QSet<QString>& webHosts();

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(m_value.index()); }
    [[nodiscard]] const Join* asJoin() const { return std::get_if<Join>(&m_value); }
    [[nodiscard]] const Host* asHost() const { return std::get_if<Host>(&m_value); }
    [[nodiscard]] const Code* asCode() const { return std::get_if<Code>(&m_value); }

    // The key of a host link; absent for a host link without one and for the other kinds.
    [[nodiscard]] std::optional<QString> hostKey() const;

    bool operator==(const DeepLink&) const = default;

private:
    explicit DeepLink(Join value)
        : m_value(std::move(value))
    {
    }
    explicit DeepLink(Host value)
        : m_value(std::move(value))
    {
    }
    explicit DeepLink(Code value)
        : m_value(std::move(value))
    {
    }

    // Order matches Kind.
    std::variant<Join, Host, Code> m_value;
};

} // namespace lectrova
