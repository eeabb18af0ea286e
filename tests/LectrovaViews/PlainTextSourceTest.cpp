// The windows' QML read as text: every string they draw goes through the plain-text label, the plain tooltip or a
// control whose label is one of those, so a name, a title or a poll option from another person can never be taken
// as markup. A new view that draws with a bare Text, Qt's own tooltip or a control's built-in label fails here.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Where a block that opens at `open` (a "{") closes; strings and comments skipped.
qsizetype blockEnd(const QString& text, qsizetype open)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
            i = text.indexOf(QLatin1Char('\n'), i);
            if (i < 0) {
                return text.size();
            }
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}') && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// The block's own lines: what is nested in its child objects is left out.
QString ownLines(const QString& block)
{
    QString out;
    qsizetype i = block.indexOf(QLatin1Char('{')) + 1;
    while (i < block.size()) {
        const qsizetype open = block.indexOf(QLatin1Char('{'), i);
        if (open < 0) {
            out += block.mid(i);
            break;
        }
        out += block.mid(i, open - i);
        i = blockEnd(block, open) + 1;
    }
    return out;
}

// A binding's expression: from after "name:" to the next line that starts another binding or a child object.
QString binding(const QString& lines, const QString& name)
{
    const QRegularExpression start(QStringLiteral("(?:^|\\n)\\s*") + QRegularExpression::escape(name)
        + QStringLiteral("\\s*:(.*)"));
    const QRegularExpressionMatch found = start.match(lines);
    if (!found.hasMatch()) {
        return {};
    }
    QString expression;
    const QStringList rest = lines.mid(found.capturedStart(1)).split(QLatin1Char('\n'));
    static const QRegularExpression next(QStringLiteral("^\\s*([\\w.]+\\s*:|\\w+\\s*\\{|\\}|$)"));
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (i > 0 && next.match(rest.at(i)).hasMatch()) {
            break;
        }
        expression += rest.at(i) + QLatin1Char('\n');
    }
    // A binding on a one-line object ends at its ";" or the object's "}".
    QChar quote;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('}')) {
            expression.truncate(i);
            break;
        }
    }
    return expression.trimmed();
}

QString withoutStrings(const QString& expression)
{
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar c = expression.at(i);
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

bool isLiteral(const QString& expression)
{
    static const QRegularExpression literal(QStringLiteral("^(\"[^\"]*\"|'[^']*'|qsTr\\(\"[^\"]*\"\\))$"));
    return expression.isEmpty() || literal.match(expression).hasMatch();
}

// A composed line of markup keeps only literals, colours and escaped pieces (a piece may also decide, before a
// "?", whether a literal shows).
bool onlyEscapedPieces(const QString& expression)
{
    QString rest = withoutStrings(expression);
    static const QRegularExpression escapedCall(QStringLiteral("Markup\\.escaped\\([^()]*(\\([^()]*\\)[^()]*)*\\)"));
    static const QRegularExpression colour(QStringLiteral("Brand\\.\\w+"));
    static const QRegularExpression condition(QStringLiteral("!?[\\w.]+\\s*\\?"));
    rest.remove(escapedCall).remove(colour).remove(condition);
    static const QRegularExpression operators(QStringLiteral("^[\\s+():]*$"));
    return operators.match(rest).hasMatch();
}

// Controls whose built-in label draws their `text` with Qt's guessing format.
const QStringList labelledControls { QStringLiteral("Button"), QStringLiteral("MenuItem"), QStringLiteral("CheckBox"),
    QStringLiteral("RadioButton"), QStringLiteral("Switch"), QStringLiteral("ItemDelegate"),
    QStringLiteral("TabButton"), QStringLiteral("ToolTip"), QStringLiteral("RoundButton"),
    QStringLiteral("ToolButton"), QStringLiteral("DelayButton"), QStringLiteral("CheckDelegate"),
    QStringLiteral("RadioDelegate"), QStringLiteral("SwitchDelegate"), QStringLiteral("SwipeDelegate"),
    QStringLiteral("MenuBarItem") };

// Pop-up lists whose entries the Basic style draws with its own label: only fixed choices (durations, hours, frame
// rates, the room's options) and this machine's device names may be listed without a delegate of ours.
const QStringList fixedChoiceLists { QStringLiteral("Panes/OptionPicker.qml"), QStringLiteral("Polls/CreatePoll.qml"),
    QStringLiteral("Room/DevicePickers.qml"), QStringLiteral("Settings/Picker.qml"),
    QStringLiteral("Controls/LookComboBox.qml") };

// What is wrong in one QML file of the views (`name` relative to the views folder); nothing when all is well.
QStringList problems(const QString& name, const QString& text)
{
    QStringList found;
    const auto line = [&](qsizetype at) { return name + QLatin1Char(':') + QString::number(text.left(at).count(QLatin1Char('\n')) + 1); };
    const bool isLabel = name == QLatin1String("Controls/PlainLabel.qml");
    const bool isMarkup = name == QLatin1String("Controls/MarkupLabel.qml");

    static const QRegularExpression object(QStringLiteral("(?<![\\w.])([A-Z]\\w*)\\s*\\{"));
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString type = match.captured(1);
        const qsizetype open = match.capturedEnd() - 1;
        const QString own = ownLines(text.mid(match.capturedStart(), blockEnd(text, open) - match.capturedStart() + 1));
        if ((type == QLatin1String("Text") || type == QLatin1String("Label")) && !isLabel && !isMarkup) {
            found << line(match.capturedStart()) + QStringLiteral(": a bare ") + type + QStringLiteral(" (use PlainLabel)");
        }
        if (labelledControls.contains(type)) {
            const QString shown = binding(own, QStringLiteral("text"));
            if (!isLiteral(shown) && !own.contains(QLatin1String("contentItem:"))) {
                found << line(match.capturedStart()) + QStringLiteral(": a ") + type
                        + QStringLiteral(" draws \"") + shown + QStringLiteral("\" with its built-in label");
            }
        }
        if (type == QLatin1String("ComboBox") && !own.contains(QLatin1String("delegate:"))
            && !fixedChoiceLists.contains(name)) {
            found << line(match.capturedStart()) + QStringLiteral(": a ComboBox lists with its built-in label");
        }
        if (type == QLatin1String("MarkupLabel") && !onlyEscapedPieces(binding(own, QStringLiteral("text")))) {
            found << line(match.capturedStart()) + QStringLiteral(": a MarkupLabel with a piece not escaped");
        }
    }

    static const QRegularExpression format(QStringLiteral("textFormat\\s*:\\s*([\\w.]+)"));
    for (auto it = format.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString value = match.captured(1);
        const bool plain = value == QLatin1String("Text.PlainText") || value == QLatin1String("TextEdit.PlainText");
        if (!plain && !isMarkup) {
            found << line(match.capturedStart()) + QStringLiteral(": textFormat ") + value;
        }
    }

    static const QRegularExpression attachedTip(QStringLiteral("(?<![\\w.])ToolTip\\.(text|visible|show)\\b"));
    for (auto it = attachedTip.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found << line(match.capturedStart()) + QStringLiteral(": Qt's shared tooltip (use PlainToolTip)");
    }
    return found;
}

QString viewsFolder()
{
    return QStringLiteral(LECTROVA_VIEWS_SOURCE);
}

} // namespace

TEST(PlainTextSource, EveryViewDrawsItsStringsAsPlainText)
{
    QStringList found;
    int files = 0;
    int labels = 0;
    QDirIterator it(viewsFolder(), { QStringLiteral("*.qml") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        found += problems(QDir(viewsFolder()).relativeFilePath(file.fileName()), text);
        labels += int(text.count(QRegularExpression(QStringLiteral("\\bPlainLabel\\s*\\{"))));
        ++files;
    }
    EXPECT_GT(files, 100) << "the views were not found in " << viewsFolder().toStdString();
    EXPECT_GT(labels, 150);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The check itself, on small samples: what it must catch and what it must let through.
TEST(PlainTextSource, TheCheckCatchesEveryWayToDrawMarkup)
{
    struct Case {
        const char* what;
        const char* qml;
        bool flagged;
    };
    const Case cases[] = {
        { "a bare Text", "Item {\n    Text {\n        text: row.name\n    }\n}\n", true },
        { "a Controls Label", "Column {\n    Label { text: model.title }\n}\n", true },
        { "a delegate Text", "ListView {\n    delegate: Text { text: modelData }\n}\n", true },
        { "the plain label", "Item {\n    PlainLabel {\n        text: row.name\n    }\n}\n", false },
        { "rich text on the plain label", "PlainLabel {\n    textFormat: Text.RichText\n}\n", true },
        { "styled text", "PlainLabel {\n    textFormat: Text.StyledText\n}\n", true },
        { "Qt's shared tooltip", "Button {\n    ToolTip.visible: hovered\n    ToolTip.text: tile.name\n}\n", true },
        { "a menu entry with its own label", "Menu {\n    MenuItem { text: user.email }\n}\n", true },
        { "a menu entry with a fixed text", "Menu {\n    MenuItem { text: \"Sign out\" }\n}\n", false },
        { "a button with a label of ours",
            "Button {\n    text: person.name\n    contentItem: PlainLabel { text: parent.text }\n}\n", false },
        { "a combo box of names", "Row {\n    ComboBox { model: people.names }\n}\n", true },
        { "an escaped markup line",
            "MarkupLabel {\n    text: \"<b>\" + Markup.escaped(set.name) + \"</b>\" + (set.quiz ? \"<i>quiz</i>\" : \"\")\n"
            "    color: Brand.navy\n}\n",
            false },
        { "a markup line with a raw piece", "MarkupLabel {\n    text: \"<b>\" + set.name + \"</b>\"\n}\n", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList found = problems(QStringLiteral("Sample/View.qml"), QString::fromUtf8(c.qml));
        EXPECT_EQ(!found.isEmpty(), c.flagged) << found.join(QLatin1Char('\n')).toStdString();
    }
}
