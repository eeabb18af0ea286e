#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace lectrova {

// The drawing state of one surface (the layer over a shared screen, the whiteboard): the tool, the colour of new
// strokes, the finished strokes and the one being drawn. Strokes stay on this machine; viewers see only pixels.
class Annotation {
public:
    enum class Tool { mouse, pen, highlighter };

    struct Stroke {
        QUuid id;
        QList<QPointF> points; // in the surface's own coordinates
        QColor color;
        double width = 4;
        bool soft = false; // highlighter strokes are drawn translucent

        friend bool operator==(const Stroke&, const Stroke&) = default;
    };

    static constexpr double penWidth = 4;
    static constexpr double highlighterWidth = 18;
    static constexpr double softOpacity = 0.38;

    // Red, yellow, green, blue, white, black.
    [[nodiscard]] static const QList<QColor>& palette();
    [[nodiscard]] static QString toolName(Tool tool);
    [[nodiscard]] static std::optional<Tool> toolNamed(const QString& name);

    Annotation() = default;
    // The whiteboard's: the pen in black.
    [[nodiscard]] static Annotation whiteboard();

    [[nodiscard]] Tool tool() const { return m_tool; }
    // Every assignment, of the same tool too, tells onToolChange after storing.
    void setTool(Tool tool);
    [[nodiscard]] QColor color() const { return m_color; }
    // A swatch: the colour for new strokes; over a click-through layer it turns the pen on.
    void pick(const QColor& color);
    [[nodiscard]] const QList<Stroke>& strokes() const { return m_strokes; }
    [[nodiscard]] const std::optional<Stroke>& current() const { return m_current; }

    // Starts a stroke (nothing with the mouse tool), replacing an unfinished one.
    void begin(QPointF at);
    void extend(QPointF to);
    // Keeps the stroke when it has two points or more.
    void end();
    void undo();
    void clear();

    std::function<void()> onToolChange;

private:
    Tool m_tool = Tool::mouse;
    QColor m_color = palette().first();
    QList<Stroke> m_strokes;
    std::optional<Stroke> m_current;
};

} // namespace lectrova
