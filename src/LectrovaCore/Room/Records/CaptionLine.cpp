#include "LectrovaCore/Room/Records/CaptionLine.h"

#include "LectrovaCore/Room/Records/TextEquivalence.h"

namespace lectrova {

CaptionLine::CaptionLine(QString id, QString name, QString text, QDateTime at)
    : id(std::move(id))
    , name(std::move(name))
    , text(std::move(text))
    , at(std::move(at))
{
}

bool operator==(const CaptionLine& a, const CaptionLine& b)
{
    // QDateTime compares instants, whatever zone each side was made in.
    return sameText(a.id, b.id) && sameText(a.name, b.name) && sameText(a.text, b.text) && a.at == b.at;
}

} // namespace lectrova
