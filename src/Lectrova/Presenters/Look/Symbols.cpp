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
        // Side panes: people, chat, questions.
        { QStringLiteral("hand.raised.fill"), 0xe925 }, // pan_tool
        { QStringLiteral("bubble.left"), 0xe0cb }, // chat_bubble_outline
        { QStringLiteral("ellipsis"), 0xe5d3 }, // more_horiz
        { QStringLiteral("ellipsis.circle"), 0xef64 }, // pending
        { QStringLiteral("pin.fill"), 0xf10d }, // push_pin
        { QStringLiteral("paperplane.fill"), 0xe163 }, // send
        { QStringLiteral("hand.thumbsup"), 0xe9f3 }, // thumb_up_off_alt
        // Polls.
        { QStringLiteral("chart.bar.fill"), 0xe26b }, // bar_chart
        { QStringLiteral("stop.fill"), 0xe047 }, // stop
        { QStringLiteral("square.and.arrow.up"), 0xe80d }, // share
        { QStringLiteral("play.fill"), 0xe037 }, // play_arrow
        { QStringLiteral("checkmark"), 0xe5ca }, // check
        { QStringLiteral("checkmark.circle"), 0xe92d }, // check_circle_outline
        { QStringLiteral("xmark.circle"), 0xe888 }, // highlight_off
        { QStringLiteral("star.fill"), 0xe838 }, // star
        { QStringLiteral("star"), 0xe83a }, // star_border
        { QStringLiteral("timer"), 0xe425 }, // timer
        { QStringLiteral("arrow.left"), 0xe5c4 }, // arrow_back
        { QStringLiteral("plus"), 0xe145 }, // add
        { QStringLiteral("trash"), 0xe872 }, // delete
        { QStringLiteral("list.clipboard"), 0xe85d }, // assignment
        { QStringLiteral("trophy"), 0xea23 }, // emoji_events
        { QStringLiteral("largecircle.fill.circle"), 0xe837 }, // radio_button_checked
        { QStringLiteral("circle"), 0xe836 }, // radio_button_unchecked
        { QStringLiteral("checkmark.square.fill"), 0xe834 }, // check_box
        { QStringLiteral("square"), 0xe835 }, // check_box_outline_blank
        { QStringLiteral("chevron.right"), 0xe5cc }, // chevron_right
        { QStringLiteral("chevron.down"), 0xe5cf }, // expand_more
        // Share sheet, sharing bar and video panel.
        { QStringLiteral("display"), 0xe30c }, // desktop_windows
        { QStringLiteral("macwindow"), 0xe069 }, // web_asset
        { QStringLiteral("pencil.and.scribble"), 0xe746 }, // draw
        { QStringLiteral("film"), 0xe02c }, // movie
        { QStringLiteral("camera.on.rectangle"), 0xe041 }, // switch_video
        { QStringLiteral("speaker.wave.2.fill"), 0xe050 }, // volume_up
        { QStringLiteral("rectangle.dashed"), 0xe162 }, // select_all
        { QStringLiteral("person.3.fill"), 0xf233 }, // groups
        { QStringLiteral("questionmark.bubble.fill"), 0xe8af }, // question_answer
        { QStringLiteral("rectangle.on.rectangle"), 0xe0e2 }, // screen_share
        { QStringLiteral("pause.fill"), 0xe034 }, // pause
        { QStringLiteral("pencil.and.outline"), 0xe3c9 }, // edit
        { QStringLiteral("chevron.up"), 0xe5ce }, // expand_less
        { QStringLiteral("minus"), 0xe15b }, // remove
        { QStringLiteral("line.3.horizontal"), 0xe5d2 }, // menu
        { QStringLiteral("cursorarrow"), 0xe323 }, // mouse
        { QStringLiteral("pencil.tip"), 0xe150 }, // create
        { QStringLiteral("highlighter"), 0xe25f }, // highlight
        { QStringLiteral("arrow.uturn.backward"), 0xe166 }, // undo
        // Room control bar, its popovers, the layout menu and the leave control.
        { QStringLiteral("rectangle.inset.filled.and.person.filled"), 0xe0e2 }, // screen_share
        { QStringLiteral("captions.bubble.fill"), 0xe01c }, // closed_caption
        { QStringLiteral("bubble.left.fill"), 0xe0ca }, // chat_bubble
        { QStringLiteral("questionmark.circle.fill"), 0xe887 }, // help
        { QStringLiteral("person.2.fill"), 0xe7fb }, // people
        { QStringLiteral("face.smiling"), 0xe813 }, // sentiment_satisfied
        { QStringLiteral("laptopcomputer"), 0xe31e }, // laptop
        { QStringLiteral("cloud"), 0xe2c2 }, // cloud_queue
        { QStringLiteral("lock.fill"), 0xe897 }, // lock
        { QStringLiteral("person.fill"), 0xe7fd }, // person
        { QStringLiteral("square.grid.2x2.fill"), 0xe9b0 }, // grid_view
        { QStringLiteral("square.fill"), 0xe047 }, // stop (a filled square)
        { QStringLiteral("rectangle.portrait.and.arrow.right"), 0xe9ba }, // logout
        // Replay player and backstage monitor.
        { QStringLiteral("clock"), 0xe8b5 }, // schedule
        { QStringLiteral("exclamationmark.triangle"), 0xe002 }, // warning
        { QStringLiteral("arrow.up.left.and.arrow.down.right"), 0xe56b }, // zoom_out_map
        { QStringLiteral("plus.rectangle"), 0xe146 }, // add_box
        { QStringLiteral("minus.rectangle"), 0xe909 }, // indeterminate_check_box
        // Settings page.
        { QStringLiteral("gearshape"), 0xe8b8 }, // settings
        { QStringLiteral("video"), 0xe04b }, // videocam
        { QStringLiteral("headphones"), 0xe310 }, // headset
        { QStringLiteral("person.crop.rectangle"), 0xe851 }, // account_box
        { QStringLiteral("record.circle"), 0xe837 }, // radio_button_checked
        { QStringLiteral("keyboard"), 0xe312 }, // keyboard
        { QStringLiteral("nosign"), 0xe14b }, // block
        { QStringLiteral("drop.halffull"), 0xe891 }, // invert_colors
        // The room view's frame, stage and top bar.
        { QStringLiteral("info.circle"), 0xe88f }, // info_outline
        { QStringLiteral("slider.horizontal.3"), 0xe429 }, // tune
        { QStringLiteral("dot.radiowaves.left.and.right"), 0xe1e2 }, // wifi_tethering
        { QStringLiteral("exclamationmark.triangle.fill"), 0xe002 }, // warning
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
