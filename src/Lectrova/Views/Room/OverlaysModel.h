#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Room/ReactionsOverlay.h"
#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace lectrova {

// What floats over the stage: the reactions that arrive while the stage is shown (those the room already held stay
// on the ground, so a stage made again does not float them all at once) and the caption lines young enough to show.
class OverlaysModel : public lectrova::RoomViewBound {
    Q_OBJECT
    QML_ELEMENT
    // Rows: bubbleId, emoji, offset (where it rises: points to add to the overlay's width).
    Q_PROPERTY(lectrova::KeyedListModel* bubbles READ bubbles CONSTANT)
    // "Name: text", newest last.
    Q_PROPERTY(QStringList captions READ captions NOTIFY captionsChanged)

public:
    explicit OverlaysModel(QObject* parent = nullptr);

    [[nodiscard]] KeyedListModel* bubbles() const { return m_bubbles.get(); }
    [[nodiscard]] QStringList captions() const { return m_captions; }

Q_SIGNALS:
    void captionsChanged();

protected:
    void bind() override;
    [[nodiscard]] QList<ViewSignal> viewSignals() const override;
    void viewMoved() override { refreshCaptions(); }

private:
    void takeReactions();
    void refreshBubbles();
    void refreshCaptions();
    [[nodiscard]] QDateTime now() const;

    ReactionsOverlay m_reactions;
    std::unique_ptr<RowListModel<ReactionsOverlay::Bubble>> m_bubbles;
    QStringList m_captions;
    QTimer m_sweep; // takes away the bubbles whose time is up
};

} // namespace lectrova
