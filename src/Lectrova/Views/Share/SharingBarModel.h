#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Share/SharingBar.h"
#include "Lectrova/Views/Bound/RoomBound.h"
#include "Lectrova/Views/Share/ShareOverlayWindows.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// The sharing bar's state: its controls with their badges, the More menu, the status strip and whether the bar is
// collapsed; and what each control does to the room and the share's windows.
class SharingBarModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lectrova::ShareOverlayWindows* overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)
    // Each {action, symbol, title, off, badge (-1: none), alert, highlight, dividerBefore}.
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    // Each {action, text, separator, entries (a submenu's, the same shape)}.
    Q_PROPERTY(QVariantList more READ more NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool soundShown READ soundShown NOTIFY changed)
    Q_PROPERTY(bool annotating READ annotating NOTIFY changed)
    // The drawing layer's strokes and tools while annotating; null otherwise.
    Q_PROPERTY(QObject* annotation READ annotationLayer NOTIFY changed)
    // Stored ("share.barCollapsed"), so it holds for the next share and the next start.
    Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed NOTIFY changed)
    Q_PROPERTY(QString collapseSymbol READ collapseSymbol NOTIFY changed)
    Q_PROPERTY(QString collapseTip READ collapseTip NOTIFY changed)

public:
    // The row's controls, as the bar's items name them in their "action".
    enum class Control {
        Mic = SharingBar::Item::mic,
        Camera = SharingBar::Item::camera,
        People = SharingBar::Item::people,
        Chat = SharingBar::Item::chat,
        Qna = SharingBar::Item::qna,
        Polls = SharingBar::Item::polls,
        NewShare = SharingBar::Item::newShare,
        Pause = SharingBar::Item::pause,
        Annotate = SharingBar::Item::annotate,
    };
    Q_ENUM(Control)

    using RoomBound::RoomBound;

    [[nodiscard]] ShareOverlayWindows* overlay() const { return m_overlay; }
    void setOverlay(ShareOverlayWindows* overlay);
    [[nodiscard]] QVariantList items() const;
    [[nodiscard]] QVariantList more() const;
    [[nodiscard]] bool paused() const { return m_bar.paused; }
    [[nodiscard]] QString status() const { return m_bar.status; }
    [[nodiscard]] bool soundShown() const { return m_bar.soundShown; }
    [[nodiscard]] bool annotating() const;
    [[nodiscard]] QObject* annotationLayer() const;
    [[nodiscard]] bool collapsed() const;
    void setCollapsed(bool collapsed);
    [[nodiscard]] QString collapseSymbol() const { return SharingBar::collapseSymbol(collapsed()); }
    [[nodiscard]] QString collapseTip() const { return SharingBar::collapseTip(collapsed()); }

    // A control of the row.
    Q_INVOKABLE void act(lectrova::SharingBarModel::Control control);
    // A More entry by its position, and within a submenu by its position there (-1: none).
    Q_INVOKABLE void choose(int entry, int inSubmenu = -1);
    Q_INVOKABLE void stopShare();

    [[nodiscard]] const SharingBar& bar() const { return m_bar; }

Q_SIGNALS:
    void overlayChanged();
    void changed();

protected:
    void bind() override;

private:
    void refresh();
    void run(const SharingBar::Entry& entry);

    QPointer<ShareOverlayWindows> m_overlay;
    QMetaObject::Connection m_videosWatch;
    SharingBar m_bar;
};

// One picture of the video panel.
struct SharingVideoRow {
    RoomParticipant participant;
    bool me = false;
    bool muted = false;
    bool mirrored = false; // the own camera while "video.mirror" is on

    bool operator==(const SharingVideoRow&) const = default;
};

// The video panel's state: the pictures' mode (stored as "share.videoMode") and the staff to show, one row each
// under the participant's id, so a picture keeps its item (and its video) for as long as that person stays.
class SharingVideosModel : public lectrova::RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    // Each {value, symbol, help}.
    Q_PROPERTY(QVariantList modes READ modes CONSTANT)
    // Rows {participantId, name, me, muted, mirrored}.
    Q_PROPERTY(lectrova::KeyedListModel* tiles READ tiles CONSTANT)
    // The names on the pictures ("display.names").
    Q_PROPERTY(bool names READ names NOTIFY changed)

public:
    explicit SharingVideosModel(QObject* parent = nullptr);
    ~SharingVideosModel() override;

    [[nodiscard]] int mode() const;
    void setMode(int mode);
    [[nodiscard]] QVariantList modes() const;
    [[nodiscard]] KeyedListModel* tiles() const;
    [[nodiscard]] bool names() const;

Q_SIGNALS:
    void changed();

protected:
    void bind() override;

private:
    void refresh();

    std::unique_ptr<RowListModel<SharingVideoRow>> m_tiles;
};

} // namespace lectrova
