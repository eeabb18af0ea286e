#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Room/ReactionsOverlay.h"
#include "Lectrova/Views/Controls/RoomBound.h"
#include "Lectrova/Views/Room/RoomViewModel.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// What floats over the stage: the reactions that arrive while the stage is shown (those the room already held stay
// on the ground, so a stage made again does not float them all at once) and the caption lines young enough to show.
class OverlaysModel : public RoomBound {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lectrova::RoomViewModel* view READ view WRITE setView NOTIFY viewChanged)
    // Rows: bubbleId, emoji, offset (where it rises: points to add to the overlay's width).
    Q_PROPERTY(lectrova::KeyedListModel* bubbles READ bubbles CONSTANT)
    // "Name: text", newest last.
    Q_PROPERTY(QStringList captions READ captions NOTIFY captionsChanged)

public:
    explicit OverlaysModel(QObject* parent = nullptr);

    [[nodiscard]] RoomViewModel* view() const { return m_view; }
    void setView(RoomViewModel* view);
    [[nodiscard]] KeyedListModel* bubbles() const { return m_bubbles.get(); }
    [[nodiscard]] QStringList captions() const { return m_captions; }

Q_SIGNALS:
    void viewChanged();
    void captionsChanged();

protected:
    void bind() override;

private:
    void takeReactions();
    void refreshBubbles();
    void refreshCaptions();
    [[nodiscard]] QDateTime now() const;

    QPointer<RoomViewModel> m_view;
    QMetaObject::Connection m_viewWatch;
    ReactionsOverlay m_reactions;
    std::unique_ptr<RowListModel<ReactionsOverlay::Bubble>> m_bubbles;
    QStringList m_captions;
    QTimer m_sweep; // takes away the bubbles whose time is up
};

} // namespace lectrova
