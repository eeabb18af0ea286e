/*
 * Turns the list of shots into PNG files, one after another. For each shot it builds the models
 * and properties, creates the QML view with them, lets the event loop run for a moment, then grabs
 * the window and saves the picture. A failure comes back as a text, is printed and counted, and
 * does not stop the remaining shots.
 */
#include "Lectrova/Snapshots/Snapshots.h"

#include "Lectrova/Presenters/Look/Brand.h"
#include "Lectrova/Snapshots/SampleData.h"
#include "Lectrova/Snapshots/Shots.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace lectrova::Snapshots {

namespace {

// Long enough for the views' first tasks, timers and transitions to settle.
constexpr int settleMs = 600;

std::unique_ptr<AppModel> sampleModel(AppModel::Phase phase, const QDateTime& now)
{
    auto model = std::make_unique<AppModel>();
    model->setPhase(phase);
    model->setUser(SampleData::user());
    model->setWebinars(SampleData::webinars(now));
    return model;
}

// Draws one shot; the reason when it could not.
std::optional<QString> shoot(QQmlEngine& engine, const Shot& shot, const ShotContext& context, const QDir& folder)
{
    // Declared first and so destroyed last: the view and the window are gone before the models
    // they read.
    std::unique_ptr<AppModel> model;
    QVariantMap properties = shot.properties;
    if (shot.phase) {
        // The list's times count from now and not from the run's start, so a late shot still has
        // its webinars at the intended distance from the clock.
        model = sampleModel(*shot.phase, QDateTime::currentDateTimeUtc());
        properties.insert(QStringLiteral("app"), QVariant::fromValue(model.get()));
    }
    if (shot.prepare) {
        // Runs before the view is created, because the properties are handed over at creation. The
        // model is null for a shot without a phase.
        shot.prepare(model.get(), context, properties);
    }

    QQuickWindow window;
    window.setColor(Brand::pageBg());
    window.resize(shot.size);
    QQmlComponent component(&engine, shot.source);
    if (!component.isReady()) {
        return QStringLiteral("the view could not be made: ") + component.errorString().trimmed();
    }
    std::unique_ptr<QObject> made(component.createWithInitialProperties(properties));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    if (!item) {
        return QStringLiteral("the view could not be made: ") + component.errorString().trimmed();
    }
    // A view of its own size sits in the middle of the picture; any other fills it.
    const qreal width = item->implicitWidth() > 0 ? item->implicitWidth() : shot.size.width();
    const qreal height = item->implicitHeight() > 0 ? item->implicitHeight() : shot.size.height();
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(width, height));
    // Half of the spare space goes on each side: a 400 by 200 view in a 440 by 210 shot sits at
    // (20, 5).
    item->setPosition(QPointF((shot.size.width() - width) / 2, (shot.size.height() - height) / 2));
    window.show();

    QEventLoop settle;
    QTimer::singleShot(settleMs, &settle, &QEventLoop::quit);
    settle.exec();

    const QImage picture = window.grabWindow();
    made.reset();
    if (picture.isNull()) {
        return QStringLiteral("nothing was drawn");
    }
    // The grab is in device pixels, so at a scale factor of 2 a 1120 by 720 window gives 2240 by
    // 1440 and is scaled back.
    const QImage sized = picture.size() == shot.size ? picture : picture.scaled(shot.size);
    const QString file = folder.filePath(shot.name + QStringLiteral(".png"));
    if (!sized.save(file, "PNG")) {
        return QStringLiteral("could not write ") + file;
    }
    return std::nullopt;
}

} // namespace

int run(QQmlEngine& engine, const QString& folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        // The run goes on and this message is not counted; the shots that then cannot be saved
        // are.
        std::fprintf(stderr, "snapshots: could not make the folder %s\n", qPrintable(folder));
    }
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const ShotContext context { start, SampleData::joinInfo(start) };
    int failed = 0;
    for (const Shot& shot : shots()) {
        if (const auto reason = shoot(engine, shot, context, dir)) {
            std::fprintf(stderr, "snapshots: %s failed: %s\n", qPrintable(shot.name), qPrintable(*reason));
            ++failed;
        }
    }
    return failed;
}

} // namespace lectrova::Snapshots
