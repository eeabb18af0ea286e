#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lectrova {

// The microphone or camera menu of the control bar: the devices with a check mark on the one in use.
struct DeviceMenu {
    struct Device {
        QString id;
        QString name;
    };

    struct Row {
        QString id;
        QString name;
        bool checked = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    QString title;
    QList<Row> rows;
    std::optional<QString> empty; // said when there is no device
    static inline const QString settingsLink = QStringLiteral("Audio & video settings…");

    // The microphone in use is the one the media engine records from; no engine lists none.
    [[nodiscard]] static DeviceMenu microphones(const QList<Device>& devices, const std::optional<QString>& inUse);
    // The camera chosen for this room, else the stored choice; nothing is checked when neither is set.
    [[nodiscard]] static DeviceMenu cameras(const QList<Device>& devices, const std::optional<QString>& current);
};

} // namespace lectrova
