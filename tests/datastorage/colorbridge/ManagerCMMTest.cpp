// The profile registry and the transform cache. Both are process-wide: tests
// register profiles only under names of their own ("*Test...") and release what
// they hold, so that the other suites of this executable see the usual state.
#include "datastorage/colorbridge/ManagerCMM.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMetaType>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "cmm/cGammaTable.h"
#include "tests/common/LogCapture.h"

namespace ManagerCMMTestFile {

namespace {

using namespace Ombri;
using namespace Ombri::DataStorage;
using Ombri::CMM::cProfile;
using Ombri::CMM::cXForm;
using Ombri::CMM::icRenderingIntent;
using Ombri::CMM::iccSignature;
using Ombri::CMM::XFormFlags;

// Engine words: 8-bit R, G, B; 8-bit R, G, B, A; 16-bit R, G, B; 8-bit B, G, R.
constexpr unsigned kRGB8 = 0x60019;
constexpr unsigned kRGBA8 = 0x60099;
constexpr unsigned kRGB16 = 0x6001A;
constexpr unsigned kBGR8 = 0x60419;

// Stands for "not given" rather than for an intent. The cache keeps it apart from an explicit 0 in
// its keys, so the two requests yield separate entries even for the same profiles.
const icRenderingIntent kDefaultIntent = icRenderingIntent(-1);
const XFormFlags kDefaultFlags = XFormFlags(-1);

// Cheap transforms: sRGB to sRGB evaluated per pixel is a fused matrix-shaper.
XFormFlags cheap(unsigned extra = 0) { return XFormFlags(CMM::eXForm_Flags(unsigned(CMM::NoPrecalculation) | extra)); }

// Fetches the process-wide registry. EXPECT is used because the fatal ASSERT macros compile only
// in functions that return void.
cManagerCMM_Profile& registry()
{
    cManagerCMM_Profile* r = ManagerCMM_Profile();
    EXPECT_NE(r, nullptr);
    return *r;
}

cManagerCMM_XForm& cache()
{
    cManagerCMM_XForm* c = ManagerCMM_XForm();
    EXPECT_NE(c, nullptr);
    return *c;
}

// Returns the registry's own sRGB object. Repeated calls give the same pointer, which the tests
// rely on when they compare profiles by identity and build cache keys. Tests that need a different
// object use cProfile::Create_sRGB() instead.
cProfile::ptr_t sRGB() { return registry().Get(QStringLiteral("*sRGB")); }

// A plain sRGB to sRGB request with the given profiles.
cXForm::ptr_t getRGB(const cProfile::ptr_t& in, const cProfile::ptr_t& out, unsigned inWord = kRGB8,
                     icRenderingIntent intent = icRenderingIntent(0), XFormFlags flags = cheap(),
                     const cProfile::ptr_t& proof = {}, icRenderingIntent proofIntent = kDefaultIntent)
{
    // The output word is fixed, so tests make distinct cache keys by varying the profiles, the
    // input word, the intents and the flags. Note the order: the proof profile comes before the
    // two intents.
    return cache().Get(in, inWord, out, kRGB8, proof, intent, proofIntent, flags);
}

// A name no earlier run of this process has used (the registry keeps names).
QByteArray freshName(const char* stem)
{
    static int serial = 0;
    // The leading star marks a constant name, so a lookup does not treat it as a file path. The
    // serial number keeps a repeated test from finding the profile left by its earlier run, which
    // would turn a first registration into a change.
    return QByteArray("*Test") + stem + QByteArray::number(++serial);
}

// Serialises into memory first, so a profile that cannot be saved creates no file. It returns true
// only when the full byte count was accepted; the file is closed on return, before the caller
// reads it.
bool writeProfile(const cProfile& profile, const QString& path)
{
    QBuffer buffer;
    if (!profile.Save(buffer))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(buffer.data()) == buffer.data().size();
}

// Records the cache's change signals while it lives; keeps the transforms only
// when asked to (holding a rebuilt transform keeps it in the cache).
class XFormChangeRecorder {
public:
    explicit XFormChangeRecorder(bool hold) : m_hold(hold)
    {
        // Connected without a context object, the lambda runs directly in the thread that emits
        // the signal.
        m_connection = QObject::connect(&cache(), &cManagerCMM_XForm::XFormChanged,
                                        [this](cXForm::ptr_t newXForm, cXForm::ptr_t oldXForm) {
                                            // The raw pointers are kept only to compare addresses
                                            // and must not be dereferenced. With hold off nothing
                                            // here keeps the new transform alive, so the cache may
                                            // already have freed it when the test looks.
                                            newRaw.push_back(newXForm.get());
                                            oldRaw.push_back(oldXForm.get());
                                            if (m_hold)
                                                held.push_back(newXForm);
                                        });
    }
    // The lambda captures this, so it has to be disconnected before the vectors it writes to are
    // destroyed. The cache outlives the recorder and would otherwise call into a dead object.
    ~XFormChangeRecorder() { QObject::disconnect(m_connection); }

    std::vector<const cXForm*> newRaw;
    std::vector<const cXForm*> oldRaw;
    std::vector<cXForm::ptr_t> held;

private:
    bool m_hold;
    QMetaObject::Connection m_connection;
};

// --- Registry ---------------------------------------------------------------

TEST(ProfileRegistry, BuiltinsHaveTheirSpaces)
{
    struct Row {
        const char* name;
        uint32_t space;
    };
    const Row rows[] = {
        {"*sRGB", iccSignature('R', 'G', 'B', ' ')},  {"*XYZ", iccSignature('X', 'Y', 'Z', ' ')},
        {"*CMYK", iccSignature('C', 'M', 'Y', 'K')},  {"*Lab", iccSignature('L', 'a', 'b', ' ')},
        {"*LabD65", iccSignature('L', 'a', 'b', ' ')}, {"*Gray22", iccSignature('G', 'R', 'A', 'Y')},
        {"*SCREEN0", iccSignature('R', 'G', 'B', ' ')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cProfile::ptr_t p = registry().Get(QString::fromLatin1(row.name));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->colorSpace, row.space);
    }
    // The first screen has no profile object of its own: it shares the sRGB one, so pointers
    // compare equal, not just colour spaces.
    EXPECT_EQ(registry().Get(QStringLiteral("*SCREEN0")), sRGB());
}

TEST(ProfileRegistry, LabWhitesAndGrayCurve)
{
    cProfile::ptr_t lab = registry().Get(QStringLiteral("*Lab"));
    cProfile::ptr_t lab65 = registry().Get(QStringLiteral("*LabD65"));
    ASSERT_TRUE(lab && lab65);
    // X = 0.9642 and Z = 0.8249 are the D50 white that ICC profiles use for their connection
    // space. It tells "*Lab" from "*LabD65", which has the same colour space signature.
    EXPECT_NEAR(lab->mediaWhitePoint.X, 0.9642f, 1e-3f);
    EXPECT_NEAR(lab->mediaWhitePoint.Z, 0.8249f, 1e-3f);
    // Daylight at 6504 K: about (0.9504, 1, 1.089).
    EXPECT_NEAR(lab65->mediaWhitePoint.X, 0.9504f, 3e-3f);
    EXPECT_NEAR(lab65->mediaWhitePoint.Z, 1.089f, 5e-3f);

    // "*Gray22" is a plain power of 2.0, not 2.2.
    cProfile::ptr_t gray = registry().Get(QStringLiteral("*Gray22"));
    ASSERT_TRUE(gray);
    const auto* curve = static_cast<const CMM::cGammaTable*>(gray->Tag(CMM::icSigGrayTRCTag));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->type, 1);
    EXPECT_EQ(curve->params[0], 2.0f);
    // Half scale squared is a quarter: 0x8000 must give about 0x4000. An exponent of 2.2 would
    // give about 0x37B7, far outside the tolerance of 0x40.
    EXPECT_NEAR(curve->Eval(0x8000), 0x4000, 0x40);
}

TEST(ProfileRegistry, MetaTypesAreRegistered)
{
    // The registry is fetched first because the type names are expected to be known once it
    // exists. Qt needs registered types to queue signal arguments between threads, as the thread
    // test at the end does with changed profiles.
    registry();
    for (const char* name : {"Ombri::CMM::sCIELab", "Ombri::CMM::cProfile::ptr_t", "Ombri::CMM::cXForm::ptr_t"})
        EXPECT_NE(QMetaType::type(name), int(QMetaType::UnknownType)) << name;
}

TEST(ProfileRegistry, EmptyNameIsNullWithoutMessage)
{
    OmbriTest::LogCapture log;
    EXPECT_FALSE(registry().Get(QString()));
    EXPECT_FALSE(registry().Get(QStringLiteral("")));
    EXPECT_TRUE(log.all().isEmpty());
}

// The number after "*SCREEN" does not matter, and may even be absent: all four names give the sRGB
// object that screen 0 holds, without an error in the log.
TEST(ProfileRegistry, EveryScreenShowsThroughScreenZero)
{
    OmbriTest::LogCapture log;
    for (const char* name : {"*SCREEN3", "*SCREEN", "*SCREEN12", "*SCREEN0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(registry().Get(QString::fromLatin1(name)), sRGB());
    }
    EXPECT_TRUE(log.criticals().isEmpty());
}

TEST(ProfileRegistry, UnknownConstantNameLogsAndGivesNull)
{
    OmbriTest::LogCapture log;
    EXPECT_FALSE(registry().Get(QStringLiteral("*NoSuchProfile")));
    EXPECT_TRUE(log.containsCritical(QStringLiteral("Constant profile *NoSuchProfile not found\n")))
        << log.criticals().join(QLatin1Char('|')).toStdString();
    // Names are compared case-sensitively.
    EXPECT_FALSE(registry().Get(QStringLiteral("*srgb")));
}

// Values outside the enumeration, here 6 and -1, give an empty name just as None does. Get() turns
// an empty name into a null profile without a message, so the two calls can be chained.
TEST(ProfileRegistry, ProfileNameOfSpaces)
{
    const std::pair<ColorSpace, const char*> rows[] = {
        {ColorSpace::None, ""},        {ColorSpace::Gray, "*Gray22"}, {ColorSpace::RGB, "*sRGB"},
        {ColorSpace::CMYK, "*CMYK"},   {ColorSpace::Lab, "*Lab"},     {ColorSpace::Indexed, "*sRGB"},
        {ColorSpace(6), ""},           {ColorSpace(-1), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(registry().ProfileName(row.first), QString::fromLatin1(row.second)) << int(row.first);
}

// A widget is mapped to its screen's constant name, which Get() then resolves. A null widget
// counts as being on screen 0.
TEST(ProfileRegistry, ProfileNameOfWidgetNamesItsScreen)
{
    QWidget widget;
    const QString name = registry().ProfileName(&widget);
    EXPECT_EQ(name, QStringLiteral("*SCREEN0"));
    EXPECT_EQ(registry().Get(name), sRGB());
    EXPECT_EQ(registry().ProfileName(static_cast<const QWidget*>(nullptr)), QStringLiteral("*SCREEN0"));
}

TEST(ProfileRegistry, FileIsReadOnceAndDroppedWhenUnused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("display.icc"));
    // The file holds the same profile as "*sRGB", yet reading it must give a new object, which the
    // comparison of pointers below confirms.
    ASSERT_TRUE(writeProfile(*sRGB(), path));

    cProfile::ptr_t first = registry().Get(path);
    ASSERT_TRUE(first);
    EXPECT_NE(first, sRGB());
    EXPECT_EQ(first->colorSpace, iccSignature('R', 'G', 'B', ' '));

    // Served from memory from now on: the file is no longer needed.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(registry().Get(path), first);

    // Held elsewhere: Cleanup keeps it.
    registry().Cleanup();
    EXPECT_EQ(registry().Get(path), first);

    // Held only by the registry: Cleanup drops it, and the path is read again.
    first.reset();
    // The local pointer is released just before this call, since a holder outside the registry
    // keeps the entry. The file is gone by now, so the failed lookup below shows that the entry
    // was dropped and the path read anew.
    registry().Cleanup();
    OmbriTest::LogCapture log;
    EXPECT_FALSE(registry().Get(path));
    EXPECT_FALSE(log.criticals().isEmpty());
}

// The same path is asked for three times: with no file, with unusable bytes and with a valid
// profile. If either failure were stored under the path, the last lookup would still give null.
TEST(ProfileRegistry, UnreadableFileIsNotRemembered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("late.icc"));
    {
        OmbriTest::LogCapture log;
        EXPECT_FALSE(registry().Get(path));
    }
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a profile at all, just some bytes that are far too short");
    // Closed before the lookup so that the buffered bytes have reached the file when the registry
    // opens it.
    broken.close();
    {
        OmbriTest::LogCapture log;
        EXPECT_FALSE(registry().Get(path));
        EXPECT_FALSE(log.criticals().isEmpty());
    }
    ASSERT_TRUE(writeProfile(*sRGB(), path));
    cProfile::ptr_t p = registry().Get(path);
    EXPECT_TRUE(p);
    p.reset();
    // With the local pointer reset, this drops the entry for a path in a directory that is about
    // to be deleted, so later tests see the usual registry.
    registry().Cleanup();
}

TEST(ProfileRegistry, RegisterSignalsOnlyARealChange)
{
    const QByteArray name = freshName("Signals");
    // Two objects with equal contents. The registry compares identity, so replacing a with b
    // counts as a change while registering a again does not.
    cProfile::ptr_t a = cProfile::Create_sRGB();
    cProfile::ptr_t b = cProfile::Create_sRGB();
    ASSERT_TRUE(a && b);

    // Pairs of new and old profile, in the order the signal passes them. The raw pointers stay
    // valid for comparison because a and b are held until the test ends.
    std::vector<std::pair<const cProfile*, const cProfile*>> seen;
    auto connection = QObject::connect(&registry(), &cManagerCMM_Profile::ProfileChanged,
                                       [&seen](cProfile::ptr_t newProfile, cProfile::ptr_t oldProfile) {
                                           seen.emplace_back(newProfile.get(), oldProfile.get());
                                       });
    registry().Register(name.constData(), a);  // a new name: no change to announce
    EXPECT_TRUE(seen.empty());
    registry().Register(name.constData(), a);  // the same object: nothing
    EXPECT_TRUE(seen.empty());
    registry().Register(name.constData(), b);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, b.get());
    EXPECT_EQ(seen[0].second, a.get());
    EXPECT_EQ(registry().Get(QString::fromUtf8(name)), b);

    // The screen profile already holds the sRGB object: nothing changes.
    registry().NotifyDisplayChanged();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(registry().Get(QStringLiteral("*SCREEN0")), sRGB());
    // The lambda refers to the local vector, so the connection must not outlive this function; the
    // registry does.
    QObject::disconnect(connection);
}

// --- Transform cache ----------------------------------------------------------

TEST(XFormCache, ExplicitValueAndDefaultAreSeparateEntries)
{
    // The cache is shared by the whole process. Unused entries are dropped first, and the counts
    // below are relative to what other holders still keep.
    cache().Cleanup();
    const int base = cache().EntryCount();
    const cProfile::ptr_t s = sRGB();

    cXForm::ptr_t explicitZero = getRGB(s, s, kRGB8, icRenderingIntent(0));
    cXForm::ptr_t byDefault = getRGB(s, s, kRGB8, kDefaultIntent);
    ASSERT_TRUE(explicitZero && byDefault);
    EXPECT_TRUE(explicitZero->IsValid());
    EXPECT_NE(explicitZero, byDefault);
    // Both requests may compute the same colours, but the key stores what was asked for: intent 0
    // and "not given" are two entries with two transforms.
    EXPECT_EQ(cache().EntryCount(), base + 2);

    // The same keys again: the shared objects, no new entry.
    EXPECT_EQ(getRGB(s, s, kRGB8, icRenderingIntent(0)), explicitZero);
    EXPECT_EQ(getRGB(s, s, kRGB8, kDefaultIntent), byDefault);
    EXPECT_EQ(cache().EntryCount(), base + 2);

    // Flags 0 given explicitly and flags by default differ as well.
    cXForm::ptr_t flagsZero = cache().Get(s, kRGB8, s, kRGB8, {}, icRenderingIntent(0), kDefaultIntent, XFormFlags());
    // Only the flags differ from the line above. Together with the intent pair this makes four
    // entries over the base.
    cXForm::ptr_t flagsDefault = cache().Get(s, kRGB8, s, kRGB8, {}, icRenderingIntent(0), kDefaultIntent, kDefaultFlags);
    ASSERT_TRUE(flagsZero && flagsDefault);
    EXPECT_NE(flagsZero, flagsDefault);
    EXPECT_EQ(cache().EntryCount(), base + 4);

    explicitZero.reset();
    byDefault.reset();
    flagsZero.reset();
    flagsDefault.reset();
    // Cleanup drops just the entries whose transform nobody else holds, so all four pointers have
    // to be reset before the count can return to the base.
    cache().Cleanup();
    EXPECT_EQ(cache().EntryCount(), base);
}

// Without a proof profile the proof intent has no effect, so it must not split the cache. Intents
// 1, 2 and "not given" have to reach one entry and return the same object.
TEST(XFormCache, ProofIntentWithoutProofProfileIsIgnored)
{
    const cProfile::ptr_t s = sRGB();
    cXForm::ptr_t one = getRGB(s, s, kRGBA8, icRenderingIntent(1), cheap(), {}, icRenderingIntent(1));
    cXForm::ptr_t two = getRGB(s, s, kRGBA8, icRenderingIntent(1), cheap(), {}, icRenderingIntent(2));
    cXForm::ptr_t none = getRGB(s, s, kRGBA8, icRenderingIntent(1), cheap(), {}, kDefaultIntent);
    ASSERT_TRUE(one);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one, none);
}

TEST(XFormCache, TransformThatCannotBeBuiltIsNotCached)
{
    cache().Cleanup();
    const int base = cache().EntryCount();
    // A connection space that is neither XYZ nor Lab cannot be converted.
    cProfile::ptr_t odd = cProfile::Create_sRGB();
    ASSERT_TRUE(odd);
    // Changed on an object made for this test; doing it to the registry's shared sRGB profile
    // would affect the other tests.
    odd->pcs = iccSignature('R', 'G', 'B', ' ');
    OmbriTest::LogCapture log;
    EXPECT_FALSE(getRGB(odd, sRGB()));
    // Asked a second time to show that the failure is neither stored nor answered with a
    // transform. The entry count must not move after both attempts.
    EXPECT_FALSE(getRGB(odd, sRGB()));
    EXPECT_EQ(cache().EntryCount(), base);
}

TEST(XFormCache, GrowsPastTheLimitWhenEveryTransformIsHeld)
{
    cache().Cleanup();
    const int base = cache().EntryCount();
    const cProfile::ptr_t s = sRGB();

    // Distinct cheap keys: input word x intent x flags that do not change the result.
    std::vector<std::tuple<unsigned, int, unsigned>> keys;
    // Four words, five intents and three flag sets make 60 distinct keys. At most 52 are needed:
    // up to 51 in the loop and one more for the step past the limit.
    for (unsigned word : {kRGB8, kRGBA8, kRGB16, kBGR8})
        for (int intent : {-1, 0, 1, 2, 3})
            for (unsigned extra : {0u, unsigned(CMM::NoWhiteFix), unsigned(CMM::NoPrelinearization)})
                keys.emplace_back(word, intent, extra);
    ASSERT_GE(keys.size(), 52u);

    std::vector<cXForm::ptr_t> held;
    size_t next = 0;
    // Counts the cache's entries rather than the keys used, because entries held elsewhere in the
    // process already take up part of the 51. The transforms are kept in "held" so that a cleanup
    // cannot remove them.
    while (cache().EntryCount() < 51) {
        ASSERT_LT(next, keys.size());
        const auto& k = keys[next++];
        held.push_back(getRGB(s, s, std::get<0>(k), icRenderingIntent(std::get<1>(k)), cheap(std::get<2>(k))));
        ASSERT_TRUE(held.back());
    }
    ASSERT_EQ(cache().EntryCount(), 51);

    // Cleanup runs first but finds nothing to drop: the cache grows.
    const auto& k = keys[next];
    // The key at "next" has not been used yet, as the loop advances the index after taking a key.
    // This request therefore needs a new entry.
    held.push_back(getRGB(s, s, std::get<0>(k), icRenderingIntent(std::get<1>(k)), cheap(std::get<2>(k))));
    ASSERT_TRUE(held.back());
    EXPECT_EQ(cache().EntryCount(), 52);

    // Every held transform is still the one the cache hands out for its key.
    for (size_t i = 0; i <= next; ++i) {
        // Index i is the same in both vectors: one transform was pushed for one key, in order, and
        // the last one was pushed for keys[next]. That is why the loop includes "next". These
        // requests are cache hits and add no entries.
        const auto& key = keys[i];
        EXPECT_EQ(getRGB(s, s, std::get<0>(key), icRenderingIntent(std::get<1>(key)), cheap(std::get<2>(key))),
                  held[i])
            << "key " << i;
    }

    held.clear();
    cache().Cleanup();
    EXPECT_EQ(cache().EntryCount(), base);
}

TEST(XFormCache, ReRegisteringWithCMYKEmptiesEveryUse)
{
    // A fresh name starts out unregistered, so the first Register announces nothing and only the
    // switch to CMYK below is a change.
    const QByteArray name = freshName("SwapToCMYK");
    cProfile::ptr_t a = cProfile::Create_sRGB();
    registry().Register(name.constData(), a);
    const cProfile::ptr_t s = sRGB();

    // The same profile is used in each of its three roles: input, output and proof. The checks
    // further down expect the change reports in this order. The fourth transform does not use it
    // and must come through untouched.
    cXForm::ptr_t asInput = getRGB(a, s);
    cXForm::ptr_t asOutput = getRGB(s, a);
    cXForm::ptr_t asProof = getRGB(s, s, kRGB8, icRenderingIntent(0), cheap(), a, icRenderingIntent(1));
    cXForm::ptr_t unrelated = getRGB(s, s, kBGR8, icRenderingIntent(2));
    ASSERT_TRUE(asInput && asOutput && asProof && unrelated);

    XFormChangeRecorder changes(true);
    // The requests were made for RGB samples, which do not suit a four-channel CMYK profile, so
    // nothing can be rebuilt in their place. Each report then carries a null new transform beside
    // the old one.
    registry().Register(name.constData(), registry().Get(QStringLiteral("*CMYK")));

    ASSERT_EQ(changes.oldRaw.size(), 3u);
    EXPECT_EQ(changes.oldRaw[0], asInput.get());
    EXPECT_EQ(changes.oldRaw[1], asOutput.get());
    EXPECT_EQ(changes.oldRaw[2], asProof.get());
    for (const cXForm* n : changes.newRaw)
        EXPECT_EQ(n, nullptr);

    // Holders keep their transforms; the cache has forgotten them.
    EXPECT_TRUE(asInput->IsValid());
    cXForm::ptr_t again = getRGB(a, s);
    ASSERT_TRUE(again);
    // This comparison is meaningful because asInput is still held: its memory cannot have been
    // reused, so a different address proves that a new transform was built.
    EXPECT_NE(again, asInput);
    EXPECT_EQ(getRGB(s, s, kBGR8, icRenderingIntent(2)), unrelated);
}

TEST(XFormCache, ReRegisteringWithRGBRebuildsEveryUse)
{
    // All three profiles are separate sRGB objects. The word and the intent stay valid when one
    // replaces another, so the cache can rebuild the transform instead of emptying the entry.
    const QByteArray name = freshName("SwapToRGB");
    cProfile::ptr_t a = cProfile::Create_sRGB();
    cProfile::ptr_t b = cProfile::Create_sRGB();
    cProfile::ptr_t c = cProfile::Create_sRGB();
    registry().Register(name.constData(), a);
    const cProfile::ptr_t s = sRGB();

    cache().Cleanup();
    const int base = cache().EntryCount();
    cXForm::ptr_t fromA = getRGB(a, s, kRGB16);
    ASSERT_TRUE(fromA);
    EXPECT_EQ(cache().EntryCount(), base + 1);

    {
        // Nobody takes the rebuilt transform: the closing Cleanup drops its entry.
        XFormChangeRecorder changes(false);
        registry().Register(name.constData(), b);
        ASSERT_EQ(changes.oldRaw.size(), 1u);
        EXPECT_EQ(changes.oldRaw[0], fromA.get());
        // By now the rebuilt transform has been freed, as the recorder did not hold it; only its
        // address is compared. It must differ from fromA, which is still alive and so still
        // occupies its own memory.
        EXPECT_NE(changes.newRaw[0], nullptr);
        EXPECT_NE(changes.newRaw[0], fromA.get());
        // The entry went from a's transform to b's and was then dropped as unused. Holding fromA
        // does not save it, because the entry no longer refers to that transform.
        EXPECT_EQ(cache().EntryCount(), base);
    }

    // The entry for b was dropped above, so this request builds and caches a transform anew.
    cXForm::ptr_t fromB = getRGB(b, s, kRGB16);
    ASSERT_TRUE(fromB);
    {
        // The receiver keeps the rebuilt transform: the entry stays, now with c.
        XFormChangeRecorder changes(true);
        registry().Register(name.constData(), c);
        // The recorder's copy is the outside holder that carries the rebuilt transform through the
        // closing Cleanup.
        ASSERT_EQ(changes.held.size(), 1u);
        ASSERT_TRUE(changes.held[0]);
        EXPECT_TRUE(changes.held[0]->IsValid());
        EXPECT_EQ(changes.oldRaw[0], fromB.get());
        // The entry is now keyed by c, so the lookup hits it and returns the very object that was
        // announced. The count stays at one entry over the base.
        EXPECT_EQ(getRGB(c, s, kRGB16), changes.held[0]);
        EXPECT_EQ(cache().EntryCount(), base + 1);
    }
    // The old holder still converts with its own transform.
    EXPECT_TRUE(fromB->IsValid());
    // The recorder has gone with its block and fromB no longer belongs to an entry, so the entry
    // for c is dropped here.
    cache().Cleanup();
}

TEST(XFormCache, ChangeFromAnotherThreadArrivesQueued)
{
    const QByteArray name = freshName("Thread");
    cProfile::ptr_t a = cProfile::Create_sRGB();
    // Fetched before the worker starts, so the thread does nothing but register the profile.
    cProfile::ptr_t cmyk = registry().Get(QStringLiteral("*CMYK"));
    registry().Register(name.constData(), a);
    cXForm::ptr_t x = getRGB(a, sRGB(), kRGBA8, icRenderingIntent(3));
    ASSERT_TRUE(x);

    XFormChangeRecorder changes(false);
    std::thread worker([&] { registry().Register(name.constData(), cmyk); });
    // Joining first makes sure that the registration has finished and its change is queued before
    // the events are processed.
    worker.join();
    EXPECT_TRUE(changes.oldRaw.empty());  // queued to the cache's thread
    // Delivers the queued change on this thread, which is where the cache reacts and reports.
    // Without it the report would stay pending and could reach a later test.
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.oldRaw.size(), 1u);
    EXPECT_EQ(changes.oldRaw[0], x.get());
    // As in the CMYK test above, the swap leaves no usable transform, so the new one is null.
    EXPECT_EQ(changes.newRaw[0], nullptr);
}

TEST(XFormCache, NullProfileEmptiesEveryEntryAndNullOldIsReported)
{
    const QByteArray name = freshName("Null");
    cProfile::ptr_t a = cProfile::Create_sRGB();
    registry().Register(name.constData(), a);
    const cProfile::ptr_t s = sRGB();
    cXForm::ptr_t held = getRGB(s, s, kRGBA8, icRenderingIntent(2));
    ASSERT_TRUE(held);
    // Taken just before the change, because the whole cache is about to be emptied, including
    // entries that other tests left behind.
    const int entries = cache().EntryCount();

    {
        XFormChangeRecorder changes(false);
        registry().Register(name.constData(), cProfile::ptr_t());
        // The profile a was not used for any transform in this test, yet the number of reports
        // equals the number of entries: a null new profile clears everything, not only the entries
        // that used the old one.
        EXPECT_EQ(int(changes.oldRaw.size()), entries);
        EXPECT_EQ(cache().EntryCount(), 0);
    }

    // From null back to a profile: every entry without proof profile has a null
    // slot that matches the null old profile; each is reported and left alone.
    held = getRGB(s, s, kRGBA8, icRenderingIntent(2));
    // An absolute count works here because the cache was emptied above, so the transform just
    // requested is the only entry.
    ASSERT_EQ(cache().EntryCount(), 1);
    OmbriTest::LogCapture log;
    XFormChangeRecorder changes(false);
    registry().Register(name.constData(), a);
    // The null old profile is matched against this entry, but the entry is only logged: no change
    // is signalled, and the lookup below still returns the same object.
    EXPECT_TRUE(changes.oldRaw.empty());
    EXPECT_TRUE(log.containsCritical(QStringLiteral("fnXForm_Profiles: proofing profile is null\n")));
    EXPECT_EQ(getRGB(s, s, kRGBA8, icRenderingIntent(2)), held);
}

} // namespace

} // namespace ManagerCMMTestFile
