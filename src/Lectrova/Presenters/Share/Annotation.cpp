/*
 * Turns pointer drags into strokes for one drawing surface. begin opens m_current, extend adds
 * points to it, and end either moves it to m_strokes or drops it; extend and end do nothing when
 * no stroke is open.
 */
#include "Lectrova/Presenters/Share/Annotation.h"

namespace lectrova {

const QList<QColor>& Annotation::palette()
{
    // The order matters: the first colour is the default for a new Annotation and the last is the
    // whiteboard's.
    static const QList<QColor> colours { QColor(229, 53, 43), QColor(250, 204, 21), QColor(34, 197, 94),
        QColor(82, 113, 255), QColor(255, 255, 255), QColor(0, 0, 0) };
    return colours;
}

QString Annotation::toolName(Tool tool)
{
    switch (tool) {
    case Tool::mouse: return QStringLiteral("mouse");
    case Tool::pen: return QStringLiteral("pen");
    case Tool::highlighter: return QStringLiteral("highlighter");
    }
    return {};
}

std::optional<Annotation::Tool> Annotation::toolNamed(const QString& name)
{
    for (const Tool tool : { Tool::mouse, Tool::pen, Tool::highlighter }) {
        if (toolName(tool) == name) {
            return tool;
        }
    }
    return std::nullopt;
}

Annotation Annotation::whiteboard()
{
    Annotation board;
    board.m_tool = Tool::pen;
    board.m_color = palette().last();
    return board;
}

void Annotation::setTool(Tool tool)
{
    m_tool = tool;
    if (onToolChange) {
        onToolChange();
    }
}

void Annotation::pick(const QColor& color)
{
    m_color = color;
    if (m_tool == Tool::mouse) {
        // Goes through setTool so that onToolChange fires. A highlighter stays a highlighter.
        setTool(Tool::pen);
    }
}

void Annotation::begin(QPointF at)
{
    if (m_tool == Tool::mouse) {
        return;
    }
    const bool soft = m_tool == Tool::highlighter;
    // Colour and width are copied in here, so a later pick or setTool leaves this stroke
    // unchanged.
    m_current = Stroke { QUuid::createUuid(), { at }, m_color, soft ? highlighterWidth : penWidth, soft };
}

void Annotation::extend(QPointF to)
{
    if (m_current) {
        m_current->points.append(to);
    }
}

void Annotation::end()
{
    // A click without movement has one point and leaves no stroke.
    if (m_current && m_current->points.size() >= 2) {
        m_strokes.append(*m_current);
    }
    m_current.reset();
}

void Annotation::undo()
{
    if (!m_strokes.isEmpty()) {
        m_strokes.removeLast();
    }
}

void Annotation::clear()
{
    m_strokes.clear();
    // Drops the open stroke too, so the rest of that drag adds nothing.
    m_current.reset();
}

} // namespace lectrova
