#include "Lectrova/Presenters/Share/Annotation.h"
#include "PresenterFixtures.h"

using namespace lectrova;

TEST(Annotation, StrokeLife)
{
    Annotation model;
    model.begin({ 1, 1 });
    EXPECT_FALSE(model.current()) << "the mouse tool draws nothing";
    model.end();

    model.setTool(Annotation::Tool::pen);
    model.begin({ 1, 1 });
    model.end();
    EXPECT_TRUE(model.strokes().isEmpty()) << "one point is dropped";

    model.begin({ 1, 1 });
    model.extend({ 1, 1 });
    model.end();
    ASSERT_EQ(model.strokes().size(), 1) << "two equal points are kept";
    EXPECT_EQ(model.strokes()[0].width, 4);
    EXPECT_FALSE(model.strokes()[0].soft);
    EXPECT_EQ(model.strokes()[0].color, QColor(229, 53, 43));

    model.setTool(Annotation::Tool::highlighter);
    model.begin({ 0, 0 });
    model.pick(Annotation::palette()[2]);
    model.extend({ 5, 5 });
    EXPECT_EQ(model.current()->color, QColor(229, 53, 43)) << "a new colour waits for the next stroke";
    model.undo();
    EXPECT_TRUE(model.strokes().isEmpty()) << "undo during a stroke removes the newest finished one";
    ASSERT_TRUE(model.current());
    model.end();
    ASSERT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.strokes()[0].width, 18);
    EXPECT_TRUE(model.strokes()[0].soft);
    model.undo();
    model.undo();
    EXPECT_TRUE(model.strokes().isEmpty());

    model.begin({ 0, 0 });
    model.clear();
    EXPECT_FALSE(model.current());
}

TEST(Annotation, ToolChangesAndColourPicks)
{
    Annotation model;
    int told = 0;
    model.onToolChange = [&] { ++told; };
    model.setTool(Annotation::Tool::mouse);
    EXPECT_EQ(told, 1) << "the same tool tells too";
    model.pick(Annotation::palette()[3]);
    EXPECT_EQ(model.tool(), Annotation::Tool::pen) << "a colour over the click-through layer starts drawing";
    EXPECT_EQ(told, 2);
    model.setTool(Annotation::Tool::highlighter);
    model.pick(Annotation::palette()[4]);
    EXPECT_EQ(model.tool(), Annotation::Tool::highlighter);
    EXPECT_EQ(told, 3);

    const Annotation board = Annotation::whiteboard();
    EXPECT_EQ(board.tool(), Annotation::Tool::pen);
    EXPECT_EQ(board.color(), QColor(0, 0, 0));

    EXPECT_EQ(Annotation::toolNamed(QStringLiteral("highlighter")), Annotation::Tool::highlighter);
    EXPECT_FALSE(Annotation::toolNamed(QStringLiteral("Pen")));
    EXPECT_EQ(Annotation::palette().size(), 6);
}
