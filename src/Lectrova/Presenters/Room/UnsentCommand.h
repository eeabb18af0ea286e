#pragma once

#include <QJsonObject>
#include <QString>

namespace lectrova {

// What the room's notice says when a room control's command could not go out (the room is not joined, or its link
// is gone): the control keeps showing the room as it was, and the notice tells the user why nothing happened.
class UnsentCommand {
public:
    UnsentCommand() = delete;

    [[nodiscard]] static QString notice(const QJsonObject& command);
};

} // namespace lectrova
