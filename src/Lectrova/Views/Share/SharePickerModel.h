#pragma once

#include "Lectrova/RoomModel/ShareChoice.h"
#include "Lectrova/Views/Bound/RoomBound.h"
#include "Lectrova/Views/Share/ShareDesktop.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace lectrova {

// The share sheet's state: whether the desktop could be listed, the screen and window tiles with their pictures,
// the other tiles, the selection; and the ShareChoice the selected tile makes. Made new for every opening of the
// sheet.
class SharePickerModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    // Checking until the listing answered, then Allowed or Denied.
    Q_PROPERTY(lectrova::SharePickerModel::Access access READ access NOTIFY accessChanged)
    // Each {id, title, subtitle, thumb}; thumb is a picture's address, empty until taken.
    Q_PROPERTY(QVariantList screens READ screens NOTIFY screensChanged)
    Q_PROPERTY(QVariantList windows READ windows NOTIFY windowsChanged)
    // Each {id, icon, title, help}.
    Q_PROPERTY(QVariantList files READ files CONSTANT)
    Q_PROPERTY(QVariantList others READ others NOTIFY othersChanged)
    // Empty: nothing selected.
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool layoutApplies READ layoutApplies NOTIFY selectedChanged)
    Q_PROPERTY(bool canShare READ canShare NOTIFY canShareChanged)
    // "Share sound": starts from the stored choice and is stored again on every change.
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    // The stored presenter layout ("share.layout"), as its name; written by the layout tiles.
    Q_PROPERTY(QString layout READ layout WRITE setLayoutName NOTIFY layoutChanged)
    // The stored first state of "Optimize for video sharing".
    Q_PROPERTY(bool optimizeVideo READ optimizeVideo NOTIFY roomChanged)
    // Each {layout, title}, in the grid's order.
    Q_PROPERTY(QVariantList layouts READ layouts CONSTANT)
    // The line under the layout tiles.
    Q_PROPERTY(QString hint READ hint NOTIFY selectedChanged)

public:
    // Whether the desktop lets this program list and capture screens and windows.
    enum class Access { Checking, Allowed, Denied };
    Q_ENUM(Access)
    // What the sheet does after the Share action.
    enum class NextStep { Done, AskFile, AskPortion };
    Q_ENUM(NextStep)

    explicit SharePickerModel(QObject* parent = nullptr);
    SharePickerModel(std::shared_ptr<ShareDesktop> desktop, QObject* parent = nullptr);

    [[nodiscard]] Access access() const { return m_access; }
    [[nodiscard]] QVariantList screens() const;
    [[nodiscard]] QVariantList windows() const;
    [[nodiscard]] QVariantList files() const;
    [[nodiscard]] QVariantList others() const;
    [[nodiscard]] QString selected() const { return m_selected.value_or(QString()); }
    void setSelected(const QString& id);
    [[nodiscard]] bool layoutApplies() const;
    [[nodiscard]] bool canShare() const;
    [[nodiscard]] bool sound() const { return m_sound; }
    void setSound(bool sound);
    [[nodiscard]] QString layout() const;
    void setLayoutName(const QString& layout);
    [[nodiscard]] bool optimizeVideo() const;
    [[nodiscard]] QVariantList layouts() const;

    // The shapes of a layout's sketch in a w x h area, each {kind: "sheet"|"shoulder"|"person", x, y, width,
    // height}; a name that names no layout draws content only.
    Q_INVOKABLE QVariantList sketch(const QString& layout, qreal width, qreal height, bool large) const;
    [[nodiscard]] QString hint() const;
    Q_INVOKABLE QString shownLayout(const QString& layout) const;

    // Lists the cameras, then the screens and windows; the pictures follow one at a time.
    Q_INVOKABLE void load();
    // The fixed listing the snapshots show.
    Q_INVOKABLE void loadSample();

    // The Share action for the selected tile, with "Optimize for video sharing" and the stored layout: a finished
    // choice goes out through `chosen`; AskFile or AskPortion asks the sheet for the video file or the dragged
    // rectangle first (then shareFile or sharePortion); Done when that is all.
    Q_INVOKABLE lectrova::SharePickerModel::NextStep share(bool video, const QString& layout);
    Q_INVOKABLE void shareFile(const QUrl& file);
    // The rectangle dragged on the primary screen, in desktop coordinates.
    Q_INVOKABLE void sharePortion(const QRectF& dragged, bool video);
    // The primary screen's frame, where the portion selector goes.
    Q_INVOKABLE QRectF portionScreen() const { return primaryFrame(); }
    // Without a compositing manager a dimmed window would blacken the screen: the selector then dims a picture of
    // the screen taken as it opens. Empty when the screen shows through.
    Q_INVOKABLE QString portionBackdrop() const;

    // The portion selector's drag: the rectangle from its start to the pointer (null below the threshold), and
    // whether a released one finishes the selection (clamped to the screen, at least 160 x 120).
    Q_INVOKABLE QVariant dragged(QPointF start, QPointF now) const;
    Q_INVOKABLE bool accepted(const QRectF& rect) const;

    // The builders, for the tests as for the sheet.
    [[nodiscard]] std::optional<ShareChoice> choice(bool video) const;
    [[nodiscard]] std::optional<ShareChoice> portionChoice(const QRectF& dragged, bool video) const;
    [[nodiscard]] std::optional<ShareChoice> fixedChoice(const QString& id, const QUrl& file = {}) const;
    [[nodiscard]] ShareOptions baseOptions(bool video) const;
    void setLayout(PresenterLayout layout) { m_layout = layout; }

Q_SIGNALS:
    void accessChanged();
    void screensChanged();
    void windowsChanged();
    void othersChanged();
    void selectedChanged();
    void canShareChanged();
    void soundChanged();
    void layoutChanged();
    void chosen(const QVariant& choice);

protected:
    void bind() override;

private:
    [[nodiscard]] QRect primaryFrame() const;

    struct Item {
        SharePickerRules::Tile tile;
        QString thumb;
        std::optional<ShareDesktop::Screen> screen;
        quint64 window = 0;
    };
    void setAccess(Access access);
    void nextPicture();
    [[nodiscard]] static QVariantList variants(const QList<Item>& items);

    std::shared_ptr<ShareDesktop> m_desktop;
    Access m_access = Access::Checking;
    QList<Item> m_screens;
    QList<Item> m_windows;
    QList<SharePickerRules::Camera> m_cameras;
    bool m_sample = false;
    std::optional<QString> m_selected;
    bool m_sound = false;
    PresenterLayout m_layout = PresenterLayout::contentOnly;
    int m_pictureAt = 0; // the next tile whose picture is taken, screens first
    QString m_fileLabel;
};

} // namespace lectrova
