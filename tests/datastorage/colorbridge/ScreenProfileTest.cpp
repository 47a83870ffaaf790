// The screen profiles the registry takes from the display system, with the
// system replaced by a fake that hands out bytes.
#include <QBuffer>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "platform/DisplayProfile.h"
#include "tests/common/LogCapture.h"

namespace ScreenProfileTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::CMM::cProfile;

cManagerCMM_Profile& registry() { return *ManagerCMM_Profile(); }
cProfile::ptr_t sRGB() { return registry().Get(QStringLiteral("*sRGB")); }
cProfile::ptr_t screen0() { return registry().Get(QStringLiteral("*SCREEN0")); }

// Serialises a profile through an in-memory buffer. A null pointer fails the expectation without
// being dereferenced and yields an empty array.
QByteArray bytesOf(const cProfile::ptr_t& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p && p->Save(buffer));
    return buffer.data();
}

// Answers from a map that the tests edit directly. A screen without an entry gives an empty array,
// which is how "no profile published" looks to the registry.
class FakeDisplay final : public Platform::DisplayProfileSource
{
public:
    QByteArray screenProfile(int screen) override
    {
        // A lookup with find leaves the map as it is, where operator[] would insert an entry.
        auto it = profiles.find(screen);
        return it == profiles.end() ? QByteArray() : it->second;
    }
    std::map<int, QByteArray> profiles;
};

// Installs the fake for the test's life; afterwards the screens are sRGB again.
class ScreenProfiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the fake goes in first so that the registration reads its empty map
        // and puts screen 0 on sRGB. The signal is connected last, so that changes caused by this
        // setup are not recorded.
        m_previous = Platform::setDisplayProfileSource(&display);
        RegisterScreensProfile(registry());
        ASSERT_EQ(screen0(), sRGB());
        m_connection = QObject::connect(&registry(), &cManagerCMM_Profile::ProfileChanged,
                                        [this](cProfile::ptr_t newProfile, cProfile::ptr_t oldProfile) {
                                            changes.emplace_back(newProfile, oldProfile);
                                        });
    }
    void TearDown() override
    {
        // Disconnecting first keeps the reset below out of the list of changes. The registry is
        // then registered again while the emptied fake is still installed, which takes it back to
        // sRGB, and only after that does the previous source return. The fake is a member of the
        // fixture, so it must be uninstalled before the fixture is destroyed.
        QObject::disconnect(m_connection);
        display.profiles.clear();
        RegisterScreensProfile(registry());
        Platform::setDisplayProfileSource(m_previous);
        EXPECT_EQ(screen0(), sRGB());
    }

    FakeDisplay display;
    // One (new, old) pair for each ProfileChanged signal, in the order received.
    std::vector<std::pair<cProfile::ptr_t, cProfile::ptr_t>> changes;

private:
    Platform::DisplayProfileSource* m_previous = nullptr;
    QMetaObject::Connection m_connection;
};

TEST_F(ScreenProfiles, PublishedProfileIsRegisteredAndAnnouncedOnce)
{
    const QByteArray published = bytesOf(sRGB());
    display.profiles[0] = published;
    RegisterScreensProfile(registry());
    const cProfile::ptr_t shown = screen0();
    ASSERT_TRUE(shown);
    // The bytes are those of sRGB, yet the screen must get an object of its own; equality here is
    // between the pointers.
    EXPECT_NE(shown, sRGB());
    EXPECT_EQ(shown->colorSpace, CMM::icSigRgbData);
    QWidget widget;
    // A widget's profile name must lead to the same object as the screen's name.
    EXPECT_EQ(registry().Get(registry().ProfileName(&widget)), shown);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, shown);
    EXPECT_EQ(changes[0].second, sRGB());

    // The same bytes again: the same object, nothing announced.
    registry().NotifyDisplayChanged();
    // The notification makes the registry ask the display source again, so this shows that
    // unchanged bytes are recognised and the object is kept.
    EXPECT_EQ(screen0(), shown);
    EXPECT_EQ(changes.size(), 1u);

    // Gone: back to sRGB, announced.
    display.profiles.clear();
    registry().NotifyDisplayChanged();
    EXPECT_EQ(screen0(), sRGB());
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].first, sRGB());
    EXPECT_EQ(changes[1].second, shown);
}

// Profiles the engine cannot use leave the screen on sRGB with a message.
TEST_F(ScreenProfiles, RefusedProfilesAreLoggedAndSRGBUsed)
{
    // Taken up again at the end as the usable profile; half of it serves as the truncated one.
    const QByteArray valid = bytesOf(sRGB());
    struct Row {
        const char* name;
        QByteArray data;
        const char* message;  // null: no message
    };
    const Row rows[] = {
        {"none", QByteArray(), nullptr},
        {"not a profile", QByteArrayLiteral("this is no ICC profile, only some bytes of text"),
         "Display profile of screen 0 refused (not a valid profile): sRGB used\n"},
        {"truncated", valid.left(valid.size() / 2),
         "Display profile of screen 0 refused (not a valid profile): sRGB used\n"},
        {"gray profile", bytesOf(registry().Get(QStringLiteral("*Gray22"))),
         "Display profile of screen 0 refused (not an RGB profile): sRGB used\n"},
        {"Lab profile", bytesOf(registry().Get(QStringLiteral("*Lab"))),
         "Display profile of screen 0 refused (not an RGB profile): sRGB used\n"},
    };
    // The rows run in one fixture without a reset, so each refusal follows the one before it, and
    // the list of changes has to stay empty throughout.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        display.profiles[0] = row.data;
        OmbriTest::LogCapture log;
        RegisterScreensProfile(registry());
        EXPECT_EQ(screen0(), sRGB());
        EXPECT_TRUE(changes.empty());
        // Captured lines are searched for the expected text, while a row without a message
        // requires that nothing at all was logged.
        if (row.message)
            EXPECT_TRUE(log.all().contains(QString::fromLatin1(row.message))) << log.all().join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(log.all().isEmpty()) << log.all().join(QLatin1Char('|')).toStdString();
        // Refused once: the same bytes are not loaded or reported again.
        OmbriTest::LogCapture again;
        // A second capture is needed because the first already holds this row's message.
        RegisterScreensProfile(registry());
        EXPECT_TRUE(again.all().isEmpty()) << again.all().join(QLatin1Char('|')).toStdString();
    }

    // A refused profile replaced by a usable one is taken.
    display.profiles[0] = valid;
    RegisterScreensProfile(registry());
    EXPECT_NE(screen0(), sRGB());
    // The count of one also shows that none of the refused rows was announced.
    EXPECT_EQ(changes.size(), 1u);
}

} // namespace

} // namespace ScreenProfileTestFile
