#pragma once

#include "Lectrova/Lists/RowListModel.h"
#include "Lectrova/Presenters/Room/CaptionsOverlay.h"
#include "Lectrova/Presenters/Room/ReactionsOverlay.h"
#include "Lectrova/Views/Room/RoomViewBound.h"

#include <QPointer>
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
    // The caption lines, newest last, kept row by row under the captions' ids; roles: key, line ("Name: text").
    Q_PROPERTY(lectrova::KeyedListModel* captions READ captions CONSTANT)

public:
    explicit OverlaysModel(QObject* parent = nullptr);

    [[nodiscard]] KeyedListModel* bubbles() const { return m_bubbles.get(); }
    [[nodiscard]] KeyedListModel* captions() const { return m_captions.get(); }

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
    std::unique_ptr<RowListModel<CaptionsOverlay::Line>> m_captions;
    QTimer m_sweep; // takes away the bubbles whose time is up
};

} // namespace lectrova
