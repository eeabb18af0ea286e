#include "Lectrova/Lists/QuestionRow.h"

namespace lectrova {

std::unique_ptr<RowListModel<QuestionRow>> QuestionRow::makeModel(QObject* parent)
{
    using R = QuestionRow;
    return std::make_unique<RowListModel<R>>([](const R& r) { return r.question.id; },
        QList<RowListModel<R>::Role> {
            { "id", [](const R& r) { return QVariant(r.question.id); } },
            { "askerId", [](const R& r) { return QVariant(r.question.askerId.value_or(QString())); } },
            { "askerName", [](const R& r) { return QVariant(r.question.askerName); } },
            { "question", [](const R& r) { return QVariant(r.question.question); } },
            { "anonymous", [](const R& r) { return QVariant(r.question.isAnonymous); } },
            { "status", [](const R& r) { return QVariant(r.question.status); } },
            { "answered", [](const R& r) { return QVariant(r.question.status == QLatin1String("answered")); } },
            { "answer", [](const R& r) { return QVariant(r.question.answer.value_or(QString())); } },
            { "upvotes", [](const R& r) { return QVariant(r.question.upvotes); } },
            { "createdAt", [](const R& r) { return QVariant(r.question.createdAt); } },
            { "own", [](const R& r) { return QVariant(r.own); } },
        },
        parent);
}

} // namespace lectrova
