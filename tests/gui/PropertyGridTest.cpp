#include "gui/PropertyGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Grid {
    TPropertyGrid grid;
    QSignalSpy edits{&grid, &TPropertyGrid::RowEdited};
    Grid() {
        grid.AddSpinRow(TSpinRowRule("宽度", "采样区域宽度", 0, 480));
        grid.AddComboRow("适用机型", "目前适用机型种类", {"LM63", "LM52"});
        grid.AddTextRow("设置内部文件名", "hint", 32);
    }
    QSpinBox* spin() { return static_cast<QSpinBox*>(grid.Editor(0)); }
};

TEST(PropertyGrid, RowsCarryCaptionHintAndRange) {
    Grid g;
    EXPECT_EQ(g.grid.RowCount(), 3);
    EXPECT_EQ(g.grid.Caption(0), QString::fromUtf8("宽度"));
    EXPECT_EQ(g.grid.RowHint(0), QString::fromUtf8("采样区域宽度(范围0-480)"));
    EXPECT_EQ(g.spin()->maximum(), 480);
    EXPECT_EQ(g.grid.Text(1), "LM63"); // a combo row starts at its first item
}

// Values written by the program never raise the edit signal, so a handler that writes
// the grid cannot call itself again.
TEST(PropertyGrid, ProgramWritesAreSilent) {
    Grid g;
    g.grid.SetValue(0, 300);
    g.grid.SetText(1, "LM52");
    g.grid.SetText(2, "abc");
    EXPECT_EQ(g.edits.count(), 0);
    EXPECT_EQ(g.grid.Value(0), 300);
    EXPECT_EQ(g.grid.Text(1), "LM52");
    g.grid.SetText(1, "LM99"); // not an item: unchanged
    EXPECT_EQ(g.grid.Text(1), "LM52");
}

TEST(PropertyGrid, UserEditsRaiseTheSignalOnce) {
    Grid g;
    g.spin()->setFocus();
    g.spin()->selectAll();
    QTest::keyClicks(g.spin(), "7");
    EXPECT_EQ(g.grid.Value(0), 7);
    EXPECT_EQ(g.edits.count(), 1);
    EXPECT_EQ(g.edits.front().front().toInt(), 0);
    QTest::keyClicks(static_cast<QLineEdit*>(g.grid.Editor(2)), "x");
    EXPECT_EQ(g.edits.count(), 2);
}

// A value below the minimum used to become the maximum.
TEST(PropertyGrid, OutOfRangeValuesEndAtTheNearerBound) {
    Grid g;
    g.grid.SetValue(0, -20);
    EXPECT_EQ(g.grid.Value(0), 0);
    g.grid.SetValue(0, 999);
    EXPECT_EQ(g.grid.Value(0), 480);
    g.grid.SetText(0, "-5");
    EXPECT_EQ(g.grid.Value(0), 0);
    g.grid.SetValue(0, 100);
    g.grid.SetSpinRule(0, TSpinRowRule("宽度", "采样区域宽度", 0, 50)); // narrower range
    EXPECT_EQ(g.grid.Value(0), 50);
    EXPECT_EQ(g.grid.RowHint(0), QString::fromUtf8("采样区域宽度(范围0-50)"));
}

TEST(PropertyGrid, ClearRemovesEveryRow) {
    Grid g;
    g.grid.Clear();
    EXPECT_TRUE(g.grid.IsEmpty());
    EXPECT_THROW(g.grid.Value(0), std::out_of_range);
}

} // namespace
