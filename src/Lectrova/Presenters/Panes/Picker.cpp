#include "Lectrova/Presenters/Panes/Picker.h"

namespace lectrova {

Picker Picker::of(QString title, QList<Choice> choices, const QJsonValue& current)
{
    Picker picker { std::move(title), std::move(choices), std::nullopt };
    for (qsizetype i = 0; i < picker.choices.size(); ++i) {
        if (picker.choices[i].value == current) {
            picker.selected = i;
            break;
        }
    }
    return picker;
}

std::optional<QString> Picker::selectedTitle() const
{
    return selected ? std::optional<QString>(choices[*selected].title) : std::nullopt;
}

} // namespace lectrova
