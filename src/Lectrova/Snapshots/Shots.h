#pragma once

#include "Lectrova/AppModel/AppModel.h"
#include "LectrovaCore/Records/JoinInfo.h"

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace lectrova {

// What the shots share: the moment the run started and the sample join answer made at that moment.
struct ShotContext {
    QDateTime start;
    JoinInfo joinInfo;
};

// One screen of the snapshot mode: its file name (without ".png"), its exact size, and the QML view that draws it.
// With a phase, the shot gets a new application model of its own in that phase, holding the sample user and list,
// handed to the view as `app`; `prepare` sets it up further and may add the view's other properties.
struct Shot {
    QString name;
    QSize size;
    QUrl source;
    std::optional<AppModel::Phase> phase;
    QVariantMap properties;
    std::function<void(AppModel* app, const ShotContext& context, QVariantMap& properties)> prepare;
};

// Every shot, in the order they are taken. Each window's work adds its own screens here.
[[nodiscard]] QList<Shot> shots();

} // namespace lectrova
