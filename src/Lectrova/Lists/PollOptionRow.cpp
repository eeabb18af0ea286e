#include "Lectrova/Lists/PollOptionRow.h"

namespace lectrova {

std::unique_ptr<RowListModel<PollOptionRow>> PollOptionRow::makeModel(QObject* parent)
{
    using R = PollOptionRow;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.option.id; },
        QList<RowListModel<R>::Role> {
            { "id", [](const R& r) { return QVariant(r.option.id); } },
            { "text", [](const R& r) { return QVariant(r.option.text); } },
            { "votes", [](const R& r) { return QVariant(r.votes); } },
            { "correct", [](const R& r) { return QVariant(r.correct); } },
            { "mine", [](const R& r) { return QVariant(r.mine); } },
        },
        parent);
}

} // namespace lectrova
