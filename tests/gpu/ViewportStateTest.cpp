// The viewport's item and decoration order, its schemes and notifications,
// and the fatal stops for objects destroyed while connected. No OpenGL: a
// viewport without widget keeps its lists and schemes all the same.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "gpu/ClipperItem.h"
#include "gpu/Decoration.h"
#include "gpu/FastViewport.h"
#include "gpu/VirtualImage.h"
#include "tests/common/LogCapture.h"
#include "tests/gpu/ViewportTestSupport.h"

namespace ViewportStateTestFile {

using namespace Ombri;
using namespace Ombri::GPU;
using namespace Ombri::DataView;
using Ombri::DataStorage::DataPyramid;
using OmbriTest::flatPyramid;

namespace {

// Holds one viewport and seven small pyramids known by one-letter names, and turns the item list
// into a string to compare. The names map leads from an item's object back to its letter.
class ItemOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* n : {"A", "B", "P", "O", "T", "M", "D"}) {
            pyramids[n] = flatPyramid(16, 16, qRgb(1, 2, 3));
            names[pyramids[n].get()] = n;
        }
    }
    // The pyramids are destroyed before the viewport, and one that goes while still connected ends
    // the program. Disconnecting a pyramid that is not connected does nothing, so all of them can
    // be passed.
    void TearDown() override
    {
        for (auto& p : pyramids)
            vp.Disconnect(p.second.get());
    }
    // "name effect visibility" for every item in drawing order.
    std::string order() const
    {
        std::string s;
        for (const auto& item : vp.Items()) {
            if (!s.empty())
                s += ' ';
            // A visible item A with effect 0 gives "A0+", a hidden one "A0-". An object that is
            // not in the map makes at() throw.
            s += names.at(item->Object()) + std::to_string(int(item->DrawEffect())) + (item->IsVisible() ? "+" : "-");
        }
        return s;
    }
    // Takes only the letters filled in by SetUp: for another one, operator[] would add an empty
    // entry and the result would be null.
    const DataPyramid* p(const char* n) { return pyramids[n].get(); }

    FastViewport vp;
    std::map<std::string, std::unique_ptr<DataPyramid>> pyramids;
    std::map<const QObject*, std::string> names;
};

TEST_F(ItemOrder, ConnectShowHideChangeEffectAndDisconnect)
{
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* want;
    };
    const DPoint none(0, 0);
    // Each step works on the list left by the steps before it, so none can be moved or dropped
    // alone. The digits are the effects: MainPlane 0, Protected 1, Overlay 2, Direct 3, Mask 5,
    // OverlayTop 7, Ants 8. Direct and Mask share a layer, so M keeps its place when it goes from
    // 5 to 3. One MainPlane item is visible at a time, so hiding A turns B on.
    const Step steps[] = {
        {"first base image", [&] { vp.Connect(p("A"), none, MainPlane, 1, InsertAbove, nullptr); }, "A0+"},
        {"second base image starts hidden", [&] { vp.Connect(p("B"), none, MainPlane, 1, InsertAbove, nullptr); },
         "A0+ B0-"},
        {"mask at the end", [&] { vp.Connect(p("M"), DPoint(3, 4), Mask, 1, InsertAbove, nullptr); },
         "A0+ B0- M5+"},
        {"overlay above layers 0-2, below the mask layer",
         [&] { vp.Connect(p("O"), none, Overlay, 0.5f, InsertAbove, nullptr); }, "A0+ B0- O2+ M5+"},
        {"overlay-top below with no reference", [&] { vp.Connect(p("T"), none, OverlayTop, 1, InsertBelow, nullptr); },
         "A0+ B0- O2+ M5+ T7+"},
        {"lower layer than the reference: after the last of its layer or below",
         [&] { vp.Connect(p("P"), none, Protected, 1, InsertAbove, p("M")); }, "A0+ B0- P1+ O2+ M5+ T7+"},
        {"same layer as the reference, below it", [&] { vp.Connect(p("D"), none, Direct, 1, InsertBelow, p("M")); },
         "A0+ B0- P1+ O2+ D3+ M5+ T7+"},
        {"connecting again changes nothing", [&] { vp.Connect(p("D"), none, Overlay, 1, InsertBelow, nullptr); },
         "A0+ B0- P1+ O2+ D3+ M5+ T7+"},
        {"hiding the first base image shows the second", [&] { vp.SetVisible(p("A"), false, true); },
         "A0- B0+ P1+ O2+ D3+ M5+ T7+"},
        {"showing it again hides the second", [&] { vp.SetVisible(p("A"), true, true); },
         "A0+ B0- P1+ O2+ D3+ M5+ T7+"},
        {"mask to direct keeps the place", [&] { vp.SetDrawEffect(p("M"), Direct, true); },
         "A0+ B0- P1+ O2+ D3+ M3+ T7+"},
        {"direct to ants moves above overlay-top", [&] { vp.SetDrawEffect(p("M"), Ants, true); },
         "A0+ B0- P1+ O2+ D3+ T7+ M8+"},
        {"disconnect", [&] { vp.Disconnect(p("O")); }, "A0+ B0- P1+ D3+ T7+ M8+"},
        {"disconnect twice", [&] { vp.Disconnect(p("O")); }, "A0+ B0- P1+ D3+ T7+ M8+"},
        {"disconnecting the shown base image shows the other", [&] { vp.Disconnect(p("A")); },
         "B0+ P1+ D3+ T7+ M8+"},
        {"a second base image by effect change starts hidden", [&] { vp.SetDrawEffect(p("D"), MainPlane, true); },
         "B0+ D0- P1+ T7+ M8+"},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(order(), s.want) << s.what;
    }
}

// Tells a changed item from a replaced one by its address. Mask to Direct must keep the same
// object, while an item replaced for Ants has to pass on its offset and visibility.
TEST_F(ItemOrder, EffectChangeKeepsTheItemInItsLayerAndReplacesItForAnts)
{
    // The offset is not zero, so a replacement that lost it would show up as (0, 0).
    vp.Connect(p("M"), DPoint(3, 4), Mask, 0.25f, InsertAbove, nullptr);
    const DrawItemWO* before = vp.ItemOf(p("M"));
    vp.SetDrawEffect(p("M"), Direct, false);
    EXPECT_EQ(vp.ItemOf(p("M")), before);
    vp.SetDrawEffect(p("M"), Ants, false);
    const DrawItemWO* ants = vp.ItemOf(p("M"));
    ASSERT_NE(ants, nullptr);
    EXPECT_EQ(ants->DrawEffect(), Ants);
    EXPECT_EQ(ants->BaseOffset(), DPoint(3, 4));
    // Hidden before the change back, so the new item has to take over a state other than the
    // visible one it was connected with.
    vp.SetVisible(p("M"), false, false);
    vp.SetDrawEffect(p("M"), Mask, false);
    const DrawItemWO* back = vp.ItemOf(p("M"));
    EXPECT_EQ(back->BaseOffset(), DPoint(3, 4));
    EXPECT_FALSE(back->IsVisible()) << "a hidden item stays hidden when replaced";
}

TEST_F(ItemOrder, BaseImageRefusesAnOffset)
{
    OmbriTest::LogCapture log;
    vp.Connect(p("A"), DPoint(5, 0), MainPlane, 1, InsertAbove, nullptr);
    // The pyramid is connected all the same; just its offset of (5, 0) is dropped.
    EXPECT_EQ(vp.ItemOf(p("A"))->BaseOffset(), DPoint(0, 0));
    EXPECT_TRUE(log.containsCritical("At base image, offset not allowed\n"));
}

// Builds a finished decoration with a single line in it. The caller owns it and the viewport gets
// a plain pointer, so it has to be disconnected before the unique_ptr lets go.
std::unique_ptr<Decoration> decoration(int priority)
{
    std::unique_ptr<Decoration> d(new Decoration());
    d->BeginConstruct(Overlay, 1, true, Decoration::ePriority(priority));
    d->DrawLine(0, 0, 10, 10, true, 1);
    d->EndConstruct();
    return d;
}

TEST(DecorationOrder, ByPriorityWithAndWithoutReference)
{
    FastViewport vp;
    std::map<std::string, std::unique_ptr<Decoration>> d;
    std::map<const Decoration*, std::string> names;
    // The digit in each name repeats the priority, so the expected strings show the ranks
    // directly.
    for (auto n : {std::make_pair("a0", 0), {"b0", 0}, {"c1", 1}, {"d2", 2}, {"e1", 1}, {"f1", 1}, {"g0", 0},
                   {"h4", 4}, {"i2", 2}}) {
        d[n.first] = decoration(n.second);
        names[d[n.first].get()] = n.first;
    }
    auto order = [&] {
        std::string s;
        for (const Decoration* x : vp.Decorations())
            s += (s.empty() ? "" : " ") + names.at(x);
        return s;
    };
    struct Step {
        const char* name;
        eInsertMode mode;
        const char* relative;
        const char* want;
    };
    // The list is kept in rising priority. Without a reference, InsertAbove goes after the last of
    // the same rank and InsertBelow before the first. A reference counts just when its rank is the
    // same: i2 below d2 lands right before d2, but g0 above d2 lands after b0, the last of rank 0,
    // and h4 below a0 goes to the end.
    const Step steps[] = {
        {"c1", InsertAbove, nullptr, "c1"},
        {"a0", InsertAbove, nullptr, "a0 c1"},
        {"d2", InsertBelow, nullptr, "a0 c1 d2"},
        {"e1", InsertAbove, nullptr, "a0 c1 e1 d2"},      // after every decoration of rank 0 or 1
        {"f1", InsertBelow, nullptr, "a0 f1 c1 e1 d2"},   // before the first of rank 1
        {"b0", InsertAbove, "a0", "a0 b0 f1 c1 e1 d2"},   // right after a reference of its rank
        {"g0", InsertAbove, "d2", "a0 b0 g0 f1 c1 e1 d2"}, // reference of another rank: order wins
        {"h4", InsertBelow, "a0", "a0 b0 g0 f1 c1 e1 d2 h4"},
        {"i2", InsertBelow, "d2", "a0 b0 g0 f1 c1 e1 i2 d2 h4"},
        {"c1", InsertAbove, nullptr, "a0 b0 g0 f1 c1 e1 i2 d2 h4"}, // connected already
    };
    for (const Step& s : steps) {
        vp.Connect(d[s.name].get(), s.mode, s.relative ? d[s.relative].get() : nullptr);
        EXPECT_EQ(order(), s.want) << "connecting " << s.name;
    }
    EXPECT_TRUE(vp.IsConnected(d["c1"].get()));
    vp.Disconnect(d["c1"].get());
    vp.Disconnect(d["c1"].get());
    EXPECT_FALSE(vp.IsConnected(d["c1"].get()));
    // The decoration carries a flag of its own, which has to be cleared along with its entry in
    // the list.
    EXPECT_FALSE(d["c1"]->GetFlags() & Decoration::Connected);
    EXPECT_EQ(order(), "a0 b0 g0 f1 e1 i2 d2 h4");
    // The map is destroyed before the viewport, so whatever is still connected has to come out
    // first.
    for (auto& x : d)
        vp.Disconnect(x.second.get());
}

// Each setter runs twice with the same value. A single code in the list means that the first call
// reported the change and the second stayed silent.
TEST(ViewportSchemes, SettersEmitTheirCodeOnceAndOnlyOnChange)
{
    FastViewport vp;
    std::vector<int> codes;
    QObject::connect(&vp, &FastViewport::EffectSchemeChanged, [&](int c) { codes.push_back(c); });
    struct Case {
        int code;
        std::function<void()> change;
    };
    // Differs from the defaults set at the end of the test, also in its size (6 against 4 and 8),
    // so the first call is a real change.
    const SpecialScheme scheme{QColor(1, 2, 3), QColor(4, 5, 6), 6};
    const Case cases[] = {
        {0, [&] { vp.SetBgrColor(QColor(10, 20, 30)); }},
        {1, [&] { vp.SetSchemeTransparent(scheme); }},
        {2, [&] { vp.SetSchemeProtect(scheme); }},
        {3, [&] { vp.SetSchemeMaskColor(QColor(0, 255, 0, 100)); }},
        {4, [&] { vp.SetSchemeAnts(scheme); }},
    };
    for (const Case& c : cases) {
        codes.clear();
        c.change();
        c.change();
        EXPECT_EQ(codes, std::vector<int>{c.code}) << "code " << c.code;
    }
    SpecialScheme got;
    vp.GetSchemeAnts(got);
    EXPECT_EQ(got, scheme);
    vp.GetSchemeProtect(got);
    EXPECT_EQ(got, scheme);
    // The defaults are unchanged values: setting them emits nothing.
    FastViewport fresh;
    // The loop leaves its last code, 4, in the list, which would make the empty check below fail.
    codes.clear();
    QObject::connect(&fresh, &FastViewport::EffectSchemeChanged, [&](int c) { codes.push_back(c); });
    fresh.SetSchemeAnts(SpecialScheme{Qt::white, Qt::black, 4});
    fresh.SetSchemeProtect(SpecialScheme{QColor(240, 240, 200), QColor(15, 15, 15), 4});
    fresh.SetSchemeTransparent(SpecialScheme{QColor(214, 214, 214), Qt::white, 8});
    fresh.SetSchemeMaskColor(QColor(255, 0, 0, 128));
    fresh.SetBgrColor(QColor(136, 136, 136));
    EXPECT_TRUE(codes.empty());
}

// The first argument is the new profile, the second the one it replaces. The viewport follows when
// the second is the one it uses: with sRGB in use, (lab, gray) changes nothing and (gray, srgb)
// switches to gray.
TEST(ViewportProfile, FollowsOnlyTheProfileInUse)
{
    auto* manager = DataStorage::ManagerCMM_Profile();
    const SmartPtr<CMM::cProfile> srgb = manager->Get(QStringLiteral("*sRGB"));
    const SmartPtr<CMM::cProfile> lab = manager->Get(QStringLiteral("*Lab"));
    const SmartPtr<CMM::cProfile> gray = manager->Get(QStringLiteral("*Gray22"));
    FastViewport vp;
    vp.MonitorProfileChanged(srgb, SmartPtr<CMM::cProfile>());
    ASSERT_EQ(vp.MonitorProfile(), srgb);
    vp.MonitorProfileChanged(lab, gray); // not the one in use
    EXPECT_EQ(vp.MonitorProfile(), srgb);
    vp.MonitorProfileChanged(srgb, srgb);
    EXPECT_EQ(vp.MonitorProfile(), srgb);
    // The registry's signal reaches every viewport.
    emit manager->ProfileChanged(gray, srgb);
    // The test makes no connection itself, so the viewport must have connected to the manager's
    // signal on its own.
    EXPECT_EQ(vp.MonitorProfile(), gray);
}

TEST(ViewportDeathTest, ObjectsDestroyedWhileConnectedStopTheProgram)
{
    // In this style the child process starts the test binary again instead of going on from a
    // plain fork, which matters when the program has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, and the text must match what the child writes to
    // stderr. The reset destroys the pyramid while the viewport is alive and still lists it.
    EXPECT_DEATH(
        {
            FastViewport vp;
            auto p = flatPyramid(8, 8, 0);
            vp.Connect(p.get(), DPoint(0, 0), Overlay, 1, InsertAbove, nullptr);
            p.reset();
        },
        "Data source destroyed before disconnect from viewport");
    EXPECT_DEATH(
        {
            FastViewport vp;
            auto d = decoration(0);
            vp.Connect(d.get(), InsertAbove, nullptr);
            d.reset();
        },
        "Decoration destroyed before disconnect from viewport");
    // No viewport takes part here: a decoration and its clipper item have a guard of their own.
    EXPECT_DEATH(
        {
            auto d = decoration(0);
            std::unique_ptr<ClipperItem> c(new ClipperItem());
            d->SetClipperItem(c.get());
            c.reset();
        },
        "Clipper Item destroyed before disconnect from decoration");
}

// The counterpart of the test above: the objects are again destroyed while the viewport lives, but
// each link is cut first. Getting past the resets is part of the check, since a fatal stop would
// end the test program.
TEST(ViewportDeathTest, DisconnectedObjectsMayBeDestroyed)
{
    FastViewport vp;
    auto p = flatPyramid(8, 8, 0);
    auto d = decoration(0);
    std::unique_ptr<ClipperItem> c(new ClipperItem());
    vp.Connect(p.get(), DPoint(0, 0), Overlay, 1, InsertAbove, nullptr);
    vp.Connect(d.get(), InsertAbove, nullptr);
    d->SetClipperItem(c.get());
    vp.Disconnect(p.get());
    vp.Disconnect(d.get());
    d->SetClipperItem(nullptr);
    p.reset();
    d.reset();
    c.reset();
    EXPECT_TRUE(vp.Items().empty());
}

} // namespace

} // namespace ViewportStateTestFile
