// The combo box of blend modes: filling, adjusting between fillings, and the
// selected mode. Runs on the offscreen platform.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QComboBox>

#include "document/LayerCombiner.h"

namespace ModesComboBoxTestFile {

using Ombri::Document::LayerCombiner;

namespace {

// The box's entries as mode values, 0 for a separator.
std::vector<int> entries(const QComboBox& box)
{
    // A separator carries no data under UserRole, so its variant is invalid. Zero can stand for it
    // because no listed mode has that value.
    std::vector<int> out;
    for (int i = 0; i < box.count(); ++i) {
        const QVariant v = box.itemData(i, Qt::UserRole);
        out.push_back(v.isValid() ? v.toInt() : 0);
    }
    return out;
}

// Seventeen modes in six groups with five separators between them, 22 entries in display order.
const std::vector<int> kAll{1, 0, 2, 3, 0, 10, 11, 12, 0, 20, 21, 22, 23, 0, 30, 31, 32, 0, 40, 41, 42, 43};

// Takes the list by value, so kAll itself is never changed. Modes that are not in the list are
// skipped.
std::vector<int> without(std::vector<int> v, std::initializer_list<int> modes)
{
    for (int m : modes) {
        const auto it = std::find(v.begin(), v.end(), m);
        if (it == v.end())
            continue;
        // Mode 1 is alone in its group, so its separator has to go too; erase returns the position
        // of exactly that entry. Mode 3 shares its group with mode 2 and leaves the separator in
        // place. From 22 entries, {1} leaves 20 and {1, 3} leaves 19.
        const bool separatorToo = m == 1;
        const auto next = v.erase(it);
        if (separatorToo)
            v.erase(next);
    }
    return v;
}

} // namespace

TEST(ModesToComboBox, FillsTwentyTwoEntriesWithNamesAndHints)
{
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Multiply);
    EXPECT_EQ(box.count(), 22);
    EXPECT_EQ(entries(box), kAll);
    // The tag sums 1 for a filled box, 2 for pass-through and 4 for without-dissolve. Here that is
    // 1 + 2 = 3; with both options it is 7.
    EXPECT_EQ(box.property("typeTag").toInt(), 3);
    // The popup limit follows the entry count, so the whole list shows without scrolling.
    EXPECT_EQ(box.maxVisibleItems(), 22);
    EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), 11);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Pass Through"));
    // Index 5 and not 3, since separators take up indexes as well.
    EXPECT_EQ(box.itemText(5), QStringLiteral("Darken"));
    EXPECT_EQ(box.itemData(2, Qt::UserRole + 1).toString(), QStringLiteral("HINT_Normal"));
    EXPECT_EQ(box.itemData(12, Qt::UserRole + 1).toString(), QStringLiteral("HINT_LinearDodge"));
    EXPECT_TRUE(box.itemIcon(2).isNull());
}

// Each step from the box as the previous step left it: (pass-through,
// without-dissolve, current) and the expected entries and tag.
TEST(ModesToComboBox, TypeTagTransitions)
{
    const struct {
        const char* name;
        bool passThrough;
        bool withoutDissolve;
        LayerCombiner::eMode current;
        std::vector<int> expected;
        int tag;
        int selected;
    } steps[] = {
        {"first filling without pass through", false, false, LayerCombiner::Normal, without(kAll, {1}), 1, 2},
        {"pass through added in front", true, false, LayerCombiner::PassThrough, kAll, 3, 1},
        {"pass through removed with its separator", false, false, LayerCombiner::Screen, without(kAll, {1}), 1, 21},
        {"dissolve removed", false, true, LayerCombiner::Screen, without(kAll, {1, 3}), 5, 21},
        {"pass through back, still without dissolve", true, true, LayerCombiner::Divide, without(kAll, {3}), 7, 43},
        {"dissolve back after Normal", true, false, LayerCombiner::Dissolve, kAll, 3, 3},
        {"unlisted mode selects the first entry", true, false, static_cast<LayerCombiner::eMode>(99), kAll, 3, 1},
        {"same tag only selects", true, false, LayerCombiner::HardLight, kAll, 3, 32},
    };
    // One box serves all steps, so the order of the rows matters: each row tests the change from
    // the previous tag to its own, for example 1 to 5 when dissolve is removed.
    QComboBox box;
    for (const auto& s : steps) {
        LayerCombiner::ModesToComboBox(&box, s.passThrough, s.withoutDissolve, s.current);
        EXPECT_EQ(entries(box), s.expected) << s.name;
        EXPECT_EQ(box.property("typeTag").toInt(), s.tag) << s.name;
        EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), s.selected) << s.name;
        // The limit must be renewed after every insertion or removal, not just at the first
        // filling.
        EXPECT_EQ(box.maxVisibleItems(), static_cast<int>(s.expected.size())) << s.name;
    }
    // An inserted item carries its hint like a filled one.
    EXPECT_EQ(box.itemData(0, Qt::UserRole + 1).toString(), QStringLiteral("HINT_PassThrough"));
    EXPECT_EQ(box.itemData(3, Qt::UserRole + 1).toString(), QStringLiteral("HINT_Dissolve"));
}

TEST(ModesToComboBox, SignalsOnlyForTheFinalSelection)
{
    QComboBox box;
    int changes = 0;
    // Connected before the first filling, so a signal leaking out of the filling would be counted
    // too.
    QObject::connect(&box, QOverload<int>::of(&QComboBox::currentIndexChanged), [&changes](int) { ++changes; });
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Overlay);
    // The filling is silent; the selection of Overlay announces itself once.
    EXPECT_EQ(changes, 1);
    LayerCombiner::ModesToComboBox(&box, true, LayerCombiner::Overlay);
    EXPECT_EQ(changes, 1) << "the current mode again changes nothing";
    // Blocking must be lifted again on return, or later choices by the user would go unheard.
    EXPECT_FALSE(box.signalsBlocked());
}

TEST(ModesToComboBox, ClearedBoxIsFilledAgain)
{
    QComboBox box;
    LayerCombiner::ModesToComboBox(&box, false, true, LayerCombiner::Normal);
    // clear() drops the items but not the dynamic property, so the box still carries tag 5 from
    // the first call. The second call asks for tag 5 again and must notice the empty list instead
    // of trusting the tag.
    box.clear();
    LayerCombiner::ModesToComboBox(&box, false, true, LayerCombiner::Lighten);
    EXPECT_EQ(entries(box), without(kAll, {1, 3}));
    EXPECT_EQ(box.currentData(Qt::UserRole).toInt(), 20);
}

TEST(ModesToComboBox, ModeNamesAndHints)
{
    EXPECT_EQ(LayerCombiner::ModeName(LayerCombiner::ColorBurn), QStringLiteral("Color Burn"));
    EXPECT_EQ(LayerCombiner::ModeHint(LayerCombiner::SoftLight), QStringLiteral("HINT_SoftLight"));
    // Values outside the list, including the 0 used for separators above, give empty strings.
    EXPECT_TRUE(LayerCombiner::ModeName(static_cast<LayerCombiner::eMode>(99)).isEmpty());
    EXPECT_TRUE(LayerCombiner::ModeHint(static_cast<LayerCombiner::eMode>(0)).isEmpty());
}

} // namespace ModesComboBoxTestFile
