#include "Lectrova/Presenters/Look/Symbols.h"

#include <QHash>

namespace lectrova::Symbols {

namespace {

// Symbol name → Material Icons code point. Later windows add their names here.
const QHash<QString, char32_t>& table()
{
    static const QHash<QString, char32_t> entries {
        // Shared look, shell and toasts.
        { QStringLiteral("exclamationmark.circle.fill"), 0xe000 }, // error
        { QStringLiteral("checkmark.circle.fill"), 0xe86c }, // check_circle
        { QStringLiteral("info.circle.fill"), 0xe88e }, // info
        { QStringLiteral("xmark"), 0xe5cd }, // close
        { QStringLiteral("video.fill"), 0xe04b }, // videocam
        { QStringLiteral("house.fill"), 0xe88a }, // home
        { QStringLiteral("gearshape.fill"), 0xe8b8 }, // settings
        { QStringLiteral("person.crop.circle"), 0xe853 }, // account_circle
        { QStringLiteral("questionmark"), 0xe8fd }, // help_outline
        // Sign-in page.
        { QStringLiteral("play.rectangle.fill"), 0xe63a }, // ondemand_video
        { QStringLiteral("bubble.left.and.bubble.right.fill"), 0xe0bf }, // forum
        { QStringLiteral("arrow.right.circle.fill"), 0xeaaa }, // arrow_circle_right
        // Home page and webinar cards.
        { QStringLiteral("calendar.badge.plus"), 0xe742 }, // edit_calendar
        { QStringLiteral("arrow.clockwise"), 0xe5d5 }, // refresh
        { QStringLiteral("calendar"), 0xe935 }, // calendar_today
        { QStringLiteral("doc.on.doc"), 0xe14d }, // content_copy
        { QStringLiteral("link"), 0xe157 }, // link
        // Pre-join screen.
        { QStringLiteral("mic.fill"), 0xe029 }, // mic
        { QStringLiteral("mic.slash.fill"), 0xe02b }, // mic_off
        { QStringLiteral("video.slash.fill"), 0xe04c }, // videocam_off
    };
    return entries;
}

QString character(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

QString family()
{
    return QStringLiteral("Material Icons");
}

QString glyph(const QString& name)
{
    const auto found = table().constFind(name);
    return character(found != table().cend() ? *found : table().value(QStringLiteral("questionmark")));
}

bool knows(const QString& name)
{
    return table().contains(name);
}

QStringList names()
{
    return table().keys();
}

} // namespace lectrova::Symbols
