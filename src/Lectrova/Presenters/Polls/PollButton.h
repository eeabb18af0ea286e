#pragma once

#include <QJsonObject>
#include <QString>

namespace lectrova {

// A small button of the polls views and the command it sends.
struct PollButton {
    // White on the action colour, navy on white, or white on red for ending something.
    enum Look { primary, secondary, danger };

    QString text;
    QString icon;
    Look look = primary;
    bool enabled = true;
    QString help; // the hover text; empty for none
    QJsonObject command;
};

} // namespace lectrova
