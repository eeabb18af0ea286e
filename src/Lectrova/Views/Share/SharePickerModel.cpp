/*
 * Feeds the share sheet with tiles for screens, windows, cameras and fixed items, and turns the
 * selected one into a ShareChoice. load reads the desktop into m_cameras, m_screens and m_windows,
 * then nextPicture fills in the thumbnails over later turns of the event loop. The view sets the
 * selection and calls share, which either emits chosen or asks for a file or a dragged portion;
 * the view then continues with shareFile or sharePortion. share stores the layout in m_layout, and
 * the options built afterwards read it from there, so it has to run before sharePortion.
 */
#include "Lectrova/Views/Share/SharePickerModel.h"

#include "Lectrova/Presenters/Share/LayoutSketch.h"

#include <QBuffer>
#include <QTimer>
#include <QVariantMap>

namespace lectrova {

namespace {

// The upper bound for each thumbnail asked of the desktop.
const QSize pictureSize(480, 300);

// Packs the picture as JPEG into a data address, so a QML Image can show it without a file or an
// image provider. A null image gives an empty address, which leaves the tile without a thumbnail.
QString pictureAddress(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

QVariantList extras(const QList<SharePickerRules::Extra>& list)
{
    QVariantList out;
    for (const auto& extra : list) {
        out.append(QVariantMap { { QStringLiteral("id"), extra.id }, { QStringLiteral("icon"), extra.icon },
            { QStringLiteral("title"), extra.title }, { QStringLiteral("help"), extra.help } });
    }
    return out;
}

// Options of the kinds the layout and the sheet's settings do not reach.
ShareOptions fixedOptions(bool cursor, bool sound)
{
    // Fields not set below, such as the portion, keep the defaults of ShareOptions.
    ShareOptions options;
    options.framesPerSecond = 15;
    options.video = false;
    options.showCursor = cursor;
    options.sound = sound;
    options.layout = PresenterLayout::contentOnly;
    return options;
}

} // namespace

SharePickerModel::SharePickerModel(QObject* parent)
    : SharePickerModel(ShareDesktop::system(), parent)
{
}

SharePickerModel::SharePickerModel(std::shared_ptr<ShareDesktop> desktop, QObject* parent)
    : RoomBound(parent)
    , m_desktop(std::move(desktop))
{
}

void SharePickerModel::bind()
{
    // The sound setting is copied into m_sound, while the layout is read from the preferences at
    // each call, so for the layout a signal is enough. Without a room both stay as they are.
    if (room()) {
        m_sound = room()->prefs().shareSound();
        Q_EMIT soundChanged();
        Q_EMIT layoutChanged();
    }
}

void SharePickerModel::setAccess(Access access)
{
    m_access = access;
    Q_EMIT accessChanged();
    // canShare depends on the access state, so its bindings have to be told as well.
    Q_EMIT canShareChanged();
}

// Flattens the items into maps that QML can read. The list is built afresh at each read, so one
// new thumbnail gives the view a whole new list.
QVariantList SharePickerModel::variants(const QList<Item>& items)
{
    QVariantList out;
    for (const Item& item : items) {
        out.append(QVariantMap { { QStringLiteral("id"), item.tile.id }, { QStringLiteral("title"), item.tile.title },
            { QStringLiteral("subtitle"), item.tile.subtitle }, { QStringLiteral("thumb"), item.thumb } });
    }
    return out;
}

QVariantList SharePickerModel::screens() const
{
    return variants(m_screens);
}

QVariantList SharePickerModel::windows() const
{
    return variants(m_windows);
}

QVariantList SharePickerModel::files() const
{
    return extras({ SharePickerRules::whiteboard() });
}

QVariantList SharePickerModel::others() const
{
    return extras(SharePickerRules::others(m_cameras, m_sample));
}

void SharePickerModel::setSelected(const QString& id)
{
    // An empty id means no selection and is stored as nullopt, so the rest of the code has a
    // single form of "nothing selected" to test.
    const std::optional<QString> next = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    if (next == m_selected) {
        return;
    }
    m_selected = next;
    Q_EMIT selectedChanged();
    Q_EMIT canShareChanged();
}

bool SharePickerModel::layoutApplies() const
{
    return SharePickerRules::layoutApplies(m_selected);
}

bool SharePickerModel::canShare() const
{
    // Only the Checking state is passed as true. After Denied the answer rests on the selection,
    // just as after Allowed.
    return SharePickerRules::canShare(m_access == Access::Checking, m_selected);
}

void SharePickerModel::setSound(bool sound)
{
    if (sound == m_sound) {
        return;
    }
    m_sound = sound;
    // Without a room the value lives in m_sound alone, and bind replaces it with the room's
    // preference later.
    if (room()) {
        room()->prefs().setShareSound(sound);
    }
    Q_EMIT soundChanged();
}

QString SharePickerModel::layout() const
{
    // The name must be one that presenterLayout::fromRawValue knows; share falls back to the same
    // layout when it is not.
    return room() ? room()->prefs().shareLayout() : QStringLiteral("contentOnly");
}

void SharePickerModel::setLayoutName(const QString& layout)
{
    if (room()) {
        room()->prefs().setShareLayout(layout);
    }
    // Sent even when nothing was stored: without a room, layout() goes on giving "contentOnly" and
    // the view reads that back.
    Q_EMIT layoutChanged();
}

bool SharePickerModel::optimizeVideo() const
{
    return room() && room()->prefs().shareOptimizeVideo();
}

QVariantList SharePickerModel::layouts() const
{
    QVariantList out;
    for (const auto& choice : LayoutSketch::choices()) {
        out.append(
            QVariantMap { { QStringLiteral("layout"), choice.layout }, { QStringLiteral("title"), choice.title } });
    }
    return out;
}

QVariantList SharePickerModel::sketch(const QString& layout, qreal width, qreal height, bool large) const
{
    // Indexed by shape.kind, so the order must match that enumeration: kind 0 is "sheet" and kind
    // 2 is "person". A new kind needs an entry here, or the lookup runs past the end.
    static const QStringList kinds { QStringLiteral("sheet"), QStringLiteral("shoulder"), QStringLiteral("person") };
    QVariantList out;
    for (const auto& shape : LayoutSketch::shapes(layout, QSizeF(width, height), large)) {
        out.append(QVariantMap { { QStringLiteral("kind"), kinds[shape.kind] }, { QStringLiteral("x"), shape.rect.x() },
            { QStringLiteral("y"), shape.rect.y() }, { QStringLiteral("width"), shape.rect.width() },
            { QStringLiteral("height"), shape.rect.height() } });
    }
    return out;
}

QString SharePickerModel::hint() const
{
    // The hint depends on the selection through layoutApplies, so it changes whenever the selected
    // tile does.
    return LayoutSketch::hint(layoutApplies());
}

QString SharePickerModel::shownLayout(const QString& layout) const
{
    return LayoutSketch::shown(layout);
}

void SharePickerModel::load()
{
    // Cameras other than the one the room uses.
    const QString inUse = room() ? room()->prefs().cameraId() : QString();
    m_cameras.clear();
    for (const auto& camera : m_desktop->cameras()) {
        // With no camera recorded in the preferences, all of them are offered.
        if (inUse.isEmpty() || camera.id != inUse) {
            m_cameras.append(camera);
        }
    }
    Q_EMIT othersChanged();

    const std::optional<QList<SharePickerRules::ListedWindow>> listed = m_desktop->windows();
    // Cameras are read before this point, so they are offered even when the windows cannot be
    // listed. The screen and window lists keep their earlier content, and no pictures are taken.
    if (!listed) {
        setAccess(Access::Denied);
        return;
    }
    const QList<ShareDesktop::Screen> screens = m_desktop->screens();
    QList<QSizeF> sizes;
    QList<int> ids;
    for (const auto& screen : screens) {
        sizes.append(screen.frame.size());
        ids.append(screen.displayId);
    }
    // Tiles and screens are matched by index below, so screenTiles has to keep the order of the
    // sizes and ids it is given.
    const QList<SharePickerRules::Tile> screenTiles = SharePickerRules::screenTiles(sizes, ids);
    m_screens.clear();
    for (int index = 0; index < screenTiles.size(); ++index) {
        // The thumbnail starts empty and the window id is 0, which marks an item that is not a
        // window.
        m_screens.append({ screenTiles[index], {}, screens[index], 0 });
    }
    const QList<SharePickerRules::ListedWindow> kept
        = SharePickerRules::shareableWindows(*listed, m_desktop->processId());
    const QList<SharePickerRules::Tile> windowTiles = SharePickerRules::windowTiles(kept);
    m_windows.clear();
    for (int index = 0; index < windowTiles.size(); ++index) {
        // Tile and window id are paired by index, so windowTiles must keep the order of the
        // filtered list. The id is kept for taking the picture and for the capture.
        m_windows.append({ windowTiles[index], {}, std::nullopt, kept[index].id });
    }
    setAccess(Access::Allowed);
    Q_EMIT screensChanged();
    Q_EMIT windowsChanged();
    // Only a sheet without a selection gets the first screen. On a second load an earlier
    // selection stays even if its window has closed; choice() then finds no match and gives
    // nothing.
    if (!m_selected && !m_screens.isEmpty()) {
        setSelected(m_screens.first().tile.id);
    }
    // One picture at a time, each on its own turn of the event loop, so the sheet stays responsive.
    m_pictureAt = 0;
    QTimer::singleShot(0, this, &SharePickerModel::nextPicture);
}

void SharePickerModel::nextPicture()
{
    const int screens = static_cast<int>(m_screens.size());
    // One counter runs over the screens and then the windows. With 2 screens and 3 windows, 0 and
    // 1 are screens, 2 to 4 are windows 0 to 2, and 5 ends the chain. The sizes are read again on
    // each turn, because the lists may have been replaced in between.
    const int at = m_pictureAt++;
    if (at < screens) {
        Item& item = m_screens[at];
        // Sample screens hold no real screen, so there is nothing to take a picture of.
        if (item.screen) {
            item.thumb = pictureAddress(m_desktop->screenPicture(*item.screen, pictureSize));
            Q_EMIT screensChanged();
        }
    } else if (at - screens < m_windows.size()) {
        Item& item = m_windows[at - screens];
        item.thumb = pictureAddress(m_desktop->windowPicture(item.window, pictureSize));
        Q_EMIT windowsChanged();
    } else {
        // Returning without a new timer is what stops the chain.
        return;
    }
    QTimer::singleShot(0, this, &SharePickerModel::nextPicture);
}

void SharePickerModel::loadSample()
{
    m_sample = true;
    // The sample items carry no screen and a window id of 0. choice() skips both, so selecting one
    // and sharing it emits nothing.
    m_screens = { { { QStringLiteral("d1"), QStringLiteral("Screen 1"), QStringLiteral("2560 x 1440") }, {}, {}, 0 },
        { { QStringLiteral("d2"), QStringLiteral("Screen 2"), QStringLiteral("1920 x 1080") }, {}, {}, 0 } };
    m_windows.clear();
    const QStringList samples { QStringLiteral("Quarterly review.key|Keynote"), QStringLiteral("Pricing sheet|Numbers"),
        QStringLiteral("lectrova.app|Safari"), QStringLiteral("Notes|Notes") };
    for (int index = 0; index < samples.size(); ++index) {
        // The part before the bar is the title and the part after it the subtitle; the fourth
        // entry becomes "w3" with "Notes" for both.
        const QStringList parts = samples[index].split(QLatin1Char('|'));
        m_windows.append({ { QStringLiteral("w") + QString::number(index), parts[0], parts[1] }, {}, {}, 0 });
    }
    setAccess(Access::Allowed);
    Q_EMIT screensChanged();
    Q_EMIT windowsChanged();
    Q_EMIT othersChanged();
    // Cleared first so that setSelected sees a difference and sends its signals even if "d1" was
    // already selected.
    m_selected.reset();
    setSelected(QStringLiteral("d1"));
}

ShareOptions SharePickerModel::baseOptions(bool video) const
{
    ShareOptions options;
    // Without a room the rate starts from 15 and the cursor is shown; with one, both come from its
    // preferences.
    options.framesPerSecond = SharePickerRules::framesPerSecond(video, room() ? room()->prefs().shareFps() : 15);
    options.video = video;
    options.showCursor = room() ? room()->prefs().shareShowCursor() : true;
    options.portion.reset();
    options.sound = m_sound;
    // This is the layout last given to share, not the one in the preferences.
    options.layout = m_layout;
    return options;
}

std::optional<ShareChoice> SharePickerModel::choice(bool video) const
{
    if (!m_selected) {
        return std::nullopt;
    }
    // Asked anew for the present number of screens, while the frame and scale used below are those
    // stored by load.
    const QList<ShareDesktop::Screen> all = m_desktop->screens();
    for (const Item& item : m_screens) {
        if (item.tile.id != *m_selected || !item.screen) {
            continue;
        }
        ShareChoice choice;
        choice.kind = ShareChoice::Kind::screen;
        choice.filter = CaptureFilter::ofScreen();
        choice.filter->scale = item.screen->scale;
        choice.display = item.screen->displayId;
        choice.options = baseOptions(video);
        // One X screen spans every monitor: a monitor of several is its part of the X screen.
        if (all.size() > 1) {
            // Of two monitors side by side, each 1920 wide, the second has a portion that starts
            // at x 1920. With a single monitor the portion stays unset.
            choice.options.portion = QRectF(item.screen->frame);
        }
        choice.frame = item.screen->frame;
        choice.label = item.tile.title;
        return choice;
    }
    for (const Item& item : m_windows) {
        // An id of 0 marks a sample entry, which has no window to capture.
        if (item.tile.id != *m_selected || item.window == 0) {
            continue;
        }
        ShareChoice choice;
        choice.kind = ShareChoice::Kind::window;
        choice.filter = CaptureFilter::ofWindow(item.window);
        // No frame is set for a window, so the overlay makes no border around it.
        choice.options = baseOptions(video);
        choice.label = item.tile.title;
        return choice;
    }
    return std::nullopt;
}

QRect SharePickerModel::primaryFrame() const
{
    const QList<ShareDesktop::Screen> screens = m_desktop->screens();
    const int primary = m_desktop->primaryScreen();
    // An index outside the list gives a null rectangle, and callers test for it with isEmpty.
    return primary >= 0 && primary < screens.size() ? screens[primary].frame : QRect();
}

QString SharePickerModel::portionBackdrop() const
{
    // With compositing a transparent window already shows the desktop beneath it, so the address
    // is empty. Without it a still picture of the primary screen stands in.
    return x11Compositing() ? QString() : desktopPicture(primaryFrame());
}

QVariant SharePickerModel::dragged(QPointF start, QPointF now) const
{
    const std::optional<QRectF> rect = PortionRules::dragged(start, now);
    // No rectangle becomes an invalid QVariant, which QML sees as undefined.
    return rect ? QVariant(*rect) : QVariant();
}

bool SharePickerModel::accepted(const QRectF& rect) const
{
    return PortionRules::accepted(rect, primaryFrame().size());
}

std::optional<ShareChoice> SharePickerModel::portionChoice(const QRectF& dragged, bool video) const
{
    const QList<ShareDesktop::Screen> screens = m_desktop->screens();
    const int primary = m_desktop->primaryScreen();
    // The screens are read again after the drag, so the primary one may have gone by now.
    if (primary < 0 || primary >= screens.size()) {
        return std::nullopt;
    }
    const ShareDesktop::Screen& screen = screens[primary];
    const QRectF portion = SharePickerRules::portionOf(dragged, screen.frame);
    if (portion.isEmpty()) {
        return std::nullopt;
    }
    ShareChoice choice;
    choice.kind = ShareChoice::Kind::portion;
    choice.filter = CaptureFilter::ofScreen();
    choice.filter->scale = screen.scale;
    choice.display = screen.displayId;
    choice.options = baseOptions(video);
    // The capture measures from the X screen's corner, which is the desktop's.
    choice.options.portion = portion.translated(screen.frame.topLeft());
    // The same rectangle rounded to whole pixels, which is where the border is drawn; the capture
    // keeps the fractions.
    choice.frame = portion.translated(screen.frame.topLeft()).toRect();
    choice.label = QStringLiteral("Portion of screen");
    return choice;
}

// Builds the choices that need no screen or window. None of them sets a frame, so they get no
// border, and an id that matches nothing gives nullopt.
std::optional<ShareChoice> SharePickerModel::fixedChoice(const QString& id, const QUrl& file) const
{
    ShareChoice choice;
    if (id == QLatin1String("whiteboard")) {
        choice.kind = ShareChoice::Kind::whiteboard;
        choice.label = QStringLiteral("Whiteboard");
        choice.options = fixedOptions(false, false);
        return choice;
    }
    if (id == QLatin1String("sound")) {
        choice.kind = ShareChoice::Kind::sound;
        choice.label = QStringLiteral("Computer audio");
        choice.options = fixedOptions(false, true);
        return choice;
    }
    if (id == QLatin1String("video")) {
        // A video needs a file. share does not come here for it but returns AskFile, and shareFile
        // calls with the file the user picked.
        if (!file.isValid() || file.isEmpty()) {
            return std::nullopt;
        }
        choice.kind = ShareChoice::Kind::videoFile;
        choice.fileURL = file;
        choice.label = file.fileName();
        choice.options = fixedOptions(false, true);
        return choice;
    }
    for (const auto& camera : m_cameras) {
        // A camera's tile id is "cam:" followed by the device's id, so a camera with id "a1" is
        // selected as "cam:a1". The search covers m_cameras, which leaves out the one in use by
        // the room.
        if (id == QStringLiteral("cam:") + camera.id) {
            choice.kind = ShareChoice::Kind::camera;
            choice.cameraId = camera.id;
            choice.label = camera.name;
            // Cameras take the default options: neither the sheet's sound setting nor its layout
            // is applied.
            choice.options = ShareOptions();
            return choice;
        }
    }
    return std::nullopt;
}

SharePickerModel::NextStep SharePickerModel::share(bool video, const QString& layout)
{
    if (!m_selected) {
        return NextStep::Done;
    }
    // Stored before the switch because choice() below and a later sharePortion both read it
    // through baseOptions. An unknown name becomes contentOnly.
    m_layout = presenterLayout::fromRawValue(layout).value_or(PresenterLayout::contentOnly);
    std::optional<ShareChoice> made;
    switch (SharePickerRules::dispatch(*m_selected, m_cameras)) {
    case SharePickerRules::Action::nothing: return NextStep::Done;
    // Nothing is emitted for these two steps yet; the view has to come back through shareFile or
    // sharePortion.
    case SharePickerRules::Action::videoFile: return NextStep::AskFile;
    case SharePickerRules::Action::portion:
        // Without a screen to drag on, nothing is shown.
        return primaryFrame().isEmpty() ? NextStep::Done : NextStep::AskPortion;
    case SharePickerRules::Action::whiteboard:
    case SharePickerRules::Action::sound:
    case SharePickerRules::Action::camera: made = fixedChoice(*m_selected); break;
    case SharePickerRules::Action::listed: made = choice(video); break;
    }
    // When the selected item can no longer be found nothing is emitted, yet the result is Done all
    // the same.
    if (made) {
        Q_EMIT chosen(QVariant::fromValue(*made));
    }
    return NextStep::Done;
}

void SharePickerModel::shareFile(const QUrl& file)
{
    // An empty or invalid address gives no choice, so a cancelled file dialog ends here quietly.
    if (const auto made = fixedChoice(QStringLiteral("video"), file)) {
        Q_EMIT chosen(QVariant::fromValue(*made));
    }
}

void SharePickerModel::sharePortion(const QRectF& dragged, bool video)
{
    // An empty portion or a missing primary screen emits nothing. The layout is the one given to
    // the share call that asked for the portion.
    if (const auto made = portionChoice(dragged, video)) {
        Q_EMIT chosen(QVariant::fromValue(*made));
    }
}

} // namespace lectrova
