/*
 * Keeps one process-wide set of named colour profiles and one list of built transforms, and keeps
 * the two in step. Replacing a profile through Register emits ProfileChanged; the cache's slot
 * then rebuilds or withdraws transforms and announces each result with XFormChanged. Display
 * profiles enter by the same route, through RegisterScreensProfile. Reference counts decide what a
 * Cleanup may drop: a profile loaded from a file, or a transform, goes once its container holds
 * the last reference. The registry must exist before the cache, whose constructor connects to it,
 * and must outlive it at exit.
 */
#include "datastorage/colorbridge/ManagerCMM.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

#include "cmm/CIEColor.h"
#include "cmm/IntentTags.h"
#include "cmm/cGammaTable.h"
#include "platform/DisplayProfile.h"

namespace Ombri {
namespace DataStorage {

namespace {

// Serialises every operation of the registry and of the cache. Recursive because
// operations nest: the cache's Get runs Cleanup, the registry's Get calls itself,
// creating the registry registers its built-ins, building the cache creates the
// registry, and Register may run the cache's slot directly while it emits.
QRecursiveMutex cmmMutex;

// States only move forward. Destroyed is final, so an accessor called late in process exit does
// not create its object again.
enum class Lifetime : int { NotCreated, Created, Destroyed };

// The pointer is stored before the state becomes Created, so whoever reads Created also finds the
// pointer. builtinsRegistered is a plain bool because it is read and written under cmmMutex.
std::atomic<int> profileState{int(Lifetime::NotCreated)};
std::atomic<cManagerCMM_Profile*> profileManager{nullptr};
QMutex profileCreation;
bool builtinsRegistered = false;

std::atomic<int> xformState{int(Lifetime::NotCreated)};
std::atomic<cManagerCMM_XForm*> xformManager{nullptr};
QMutex xformCreation;

// Deletes both objects when the process exits, the cache first (its destructor
// disconnects it from the registry); the accessors answer null from then on.
// Declared after the mutexes above, so it is destroyed before them.
struct ExitCleanup {
    ~ExitCleanup()
    {
        // The state changes before the delete, so that a call arriving during destruction does not
        // take the creation path. The registry pointer is still set while the cache is deleted,
        // because the cache's destructor reads it to disconnect.
        xformState.store(int(Lifetime::Destroyed));
        delete xformManager.exchange(nullptr);
        profileState.store(int(Lifetime::Destroyed));
        delete profileManager.exchange(nullptr);
    }
} exitCleanup;

// A process-wide object belongs to the application's thread when there is an
// application: queued change notifications then reach it even when the first
// caller was a short-lived worker thread without an event loop.
void adoptApplicationThread(QObject* object)
{
    // Qt lets an object be moved only from the thread it currently belongs to, so this has to run
    // in the creating thread, right after construction. Without an application the object stays
    // with its creator.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (object->thread() != app->thread())
            object->moveToThread(app->thread());
}

bool isDefault(int value) { return value == -1; }

// The slot numbers are the indices of profilesOf in ProfileChanged: 0 input, 1 output, 2 proof.
const char* nullSlotMessage(int slot)
{
    static const char* const messages[3] = {
        "fnXForm_Profiles: input profile is null\n",
        "fnXForm_Profiles: output profile is null\n",
        "fnXForm_Profiles: proofing profile is null\n",
    };
    return messages[slot];
}

} // namespace

// ---------------------------------------------------------------------------
// Registry

cManagerCMM_Profile::cManagerCMM_Profile() = default;

cManagerCMM_Profile::~cManagerCMM_Profile()
{
    QMutexLocker lock(&cmmMutex);
    profiles.clear();
}

// A first registration is silent; only replacing a profile by a different one emits. The signal
// goes out with the mutex held, so a receiver running directly in this thread can call back into
// either object, but other threads wait until it returns.
void cManagerCMM_Profile::Register(const char* name, const CMM::cProfile::ptr_t& profile)
{
    QMutexLocker lock(&cmmMutex);
    const QString key = QString::fromUtf8(name);
    auto it = profiles.find(key);
    if (it == profiles.end()) {
        profiles.insert(key, ProfileEntry{profile, true});
        return;
    }
    if (it->profile == profile)
        return;
    // Holds a reference to the replaced profile, so it stays alive through the signal and
    // receivers can still compare against it.
    CMM::cProfile::ptr_t old = it->profile;
    it->profile = profile;
    it->isConstant = true;
    emit ProfileChanged(profile, old);
}

CMM::cProfile::ptr_t cManagerCMM_Profile::Get(const QString& name) const
{
    if (name.isEmpty())
        return {};

    QMutexLocker lock(&cmmMutex);
    auto it = profiles.constFind(name);
    if (it != profiles.constEnd())
        return it->profile;

    // A name with a leading "*" is not tried as a file. "*SCREEN" has 7 characters, so index 7 is
    // the first digit: "*SCREEN1" is answered with "*SCREEN0", while a missing "*SCREEN0" itself
    // falls through to the error, which ends the recursion.
    if (name.startsWith(QLatin1Char('*'))) {
        // A screen without a registration of its own shows through screen 0's profile.
        if (name.contains(QLatin1String("*SCREEN")) && (name.size() < 8 || name.at(7) != QLatin1Char('0')))
            return Get(QStringLiteral("*SCREEN0"));
        qCritical("%s", qUtf8Printable(QStringLiteral("Constant profile %1 not found\n").arg(name)));
        return {};
    }

    // A file path the caller chose; cProfile::Load reports why it fails.
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    // A failed load is not remembered, so the next request for the path reads the file again.
    if (!profile->Load(name))
        return {};
    // Not a hard limit: constant entries count towards the 100 and profiles in use survive the
    // cleanup. The new profile is inserted afterwards, so this pass cannot drop it.
    if (profiles.size() > 100)
        const_cast<cManagerCMM_Profile*>(this)->Cleanup();
    profiles.insert(name, ProfileEntry{profile, false});
    return profile;
}

QString cManagerCMM_Profile::ProfileName(const QWidget* widget) const
{
    int screen = 0;
    // Screens are known only to a widget application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        screen = QApplication::desktop()->screenNumber(widget);
        // A widget on no screen gives -1 and takes the primary screen; when that has no index
        // either, screen 0 is used.
        if (screen < 0)
            screen = QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen());
        if (screen < 0)
            screen = 0;
    }
    return QStringLiteral("*SCREEN%1").arg(screen);
}

QString cManagerCMM_Profile::ProfileName(ColorSpace space) const
{
    // Indexed shares the name of RGB. The empty name for other spaces is one that Get answers with
    // null, without logging.
    switch (space) {
    case ColorSpace::Gray:
        return QStringLiteral("*Gray22");
    case ColorSpace::RGB:
    case ColorSpace::Indexed:
        return QStringLiteral("*sRGB");
    case ColorSpace::CMYK:
        return QStringLiteral("*CMYK");
    case ColorSpace::Lab:
        return QStringLiteral("*Lab");
    default:
        return QString();
    }
}

void cManagerCMM_Profile::Cleanup()
{
    QMutexLocker lock(&cmmMutex);
    for (auto it = profiles.begin(); it != profiles.end();) {
        // A count below 2 means the map is the sole holder. Cached transforms keep references to
        // their profiles in their entries, so a file profile used there stays until that entry
        // goes.
        if (!it->isConstant && (!it->profile || it->profile->refCount() < 2))
            it = profiles.erase(it);
        else
            ++it;
    }
}

void cManagerCMM_Profile::NotifyDisplayChanged() { RegisterScreensProfile(*this); }

namespace {

// The screens the application shows: at least one, also without a GUI.
int screenCount()
{
    // The minimum of 1 ensures that "*SCREEN0" gets registered, which Get relies on as the
    // fallback for other screens.
    int count = 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        count = std::max(count, int(QGuiApplication::screens().size()));
    return count;
}

// A published display profile as the viewport can use it, or null (logged).
CMM::cProfile::ptr_t loadScreenProfile(const QByteArray& data, int screen)
{
    CMM::cProfile::ptr_t profile(new CMM::cProfile);
    const char* reason = nullptr;
    // The order matters: the colour space and the intents are examined only after the load has
    // succeeded. The output direction is tested because a display profile is the target of a
    // conversion.
    if (!profile->Load(reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size())))
        reason = "not a valid profile";
    else if (profile->colorSpace != CMM::icSigRgbData)
        reason = "not an RGB profile";
    else if (!profile->IsIntentSupported(CMM::icRenderingIntent(0), CMM::DirectionOutput))
        reason = "no conversion to the device";
    if (!reason)
        return profile;
    qWarning("Display profile of screen %d refused (%s): sRGB used\n", screen, reason);
    return {};
}

} // namespace

void RegisterScreensProfile(cManagerCMM_Profile& manager)
{
    // The display system is asked before the lock is taken (unless the caller
    // holds it already): it may be a round trip to the X server, and transforms
    // are built under the same lock.
    const int screens = screenCount();
    std::vector<QByteArray> published(static_cast<size_t>(screens));
    Platform::DisplayProfileSource& source = Platform::displayProfileSource();
    for (int n = 0; n < screens; ++n)
        published[static_cast<size_t>(n)] = source.screenProfile(n);

    QMutexLocker lock(&cmmMutex);
    // "*sRGB" must already be registered, which is why registerBuiltins calls this function last.
    const CMM::cProfile::ptr_t srgb = manager.Get(QStringLiteral("*sRGB"));
    for (int n = 0; n < screens; ++n) {
        const QByteArray& data = published[static_cast<size_t>(n)];
        CMM::cProfile::ptr_t profile = srgb;
        if (data.isEmpty()) {
            // Forgets the old bytes, so that the same profile published again later is loaded
            // afresh. The screen is registered with sRGB below.
            manager.screenProfiles.remove(n);
        } else {
            auto known = manager.screenProfiles.find(n);
            // Unchanged bytes reuse the same profile object, so Register sees no difference and
            // stays silent. Loading them again would give a new object and make the cache rebuild
            // its transforms for nothing.
            if (known != manager.screenProfiles.end() && known->data == data) {
                profile = known->profile;
            } else {
                if (CMM::cProfile::ptr_t loaded = loadScreenProfile(data, n))
                    profile = loaded;
                // A refused profile is stored too, paired with sRGB, so its warning is logged once
                // and not at each notification.
                manager.screenProfiles.insert(n, cManagerCMM_Profile::ScreenProfile{data, profile});
            }
        }
        manager.Register(QStringLiteral("*SCREEN%1").arg(n).toUtf8().constData(), profile);
    }
}

namespace {

void registerBuiltins(cManagerCMM_Profile& manager)
{
    // Queued connections can carry these types only when they are registered under the names
    // written in the signal declarations, so this comes before any profile can be replaced.
    qRegisterMetaType<CMM::sCIELab>("Ombri::CMM::sCIELab");
    qRegisterMetaType<CMM::cProfile::ptr_t>("Ombri::CMM::cProfile::ptr_t");
    qRegisterMetaType<CMM::cXForm::ptr_t>("Ombri::CMM::cXForm::ptr_t");

    const CMM::sCIExyY d50 = CMM::sCIExyY().Set(CMM::sCIEXYZ::D50());

    manager.Register("*sRGB", CMM::cProfile::Create_sRGB());
    manager.Register("*XYZ", CMM::cProfile::CreateXYZ());
    manager.Register("*CMYK", CMM::cProfile::Create_CMYK());
    manager.Register("*Lab", CMM::cProfile::CreateLab(&d50));

    CMM::sCIExyY d65;
    d65.SetWhitePointFromTemp(6504);
    manager.Register("*LabD65", CMM::cProfile::CreateLab(&d65));

    // The name promises 2.2, but the curve has always been a plain 2.0 power;
    // stored gray values depend on it.
    const float gamma = 2.0f;
    CMM::cGammaTable curve;
    curve.Build(256, 1, &gamma);
    manager.Register("*Gray22", CMM::cProfile::CreateGray(&d50, &curve));

    RegisterScreensProfile(manager);
}

} // namespace

cManagerCMM_Profile* ManagerCMM_Profile()
{
    if (profileState.load() == int(Lifetime::Destroyed))
        return nullptr;
    // Held until the built-ins are in, so another thread making its first call waits here and does
    // not see a half-filled registry. The lock order is cmmMutex, then profileCreation.
    QMutexLocker lock(&cmmMutex);
    if (profileState.load() == int(Lifetime::NotCreated)) {
        QMutexLocker creation(&profileCreation);
        if (profileState.load() == int(Lifetime::NotCreated)) {
            auto* manager = new cManagerCMM_Profile;
            adoptApplicationThread(manager);
            profileManager.store(manager);
            profileState.store(int(Lifetime::Created));
        }
    }
    cManagerCMM_Profile* manager = profileManager.load();
    if (manager && !builtinsRegistered) {
        // Set before the registration starts, so a nested call on this thread gets the manager
        // back and does not begin a second round.
        builtinsRegistered = true;
        registerBuiltins(*manager);
    }
    return manager;
}

// ---------------------------------------------------------------------------
// Transform cache

cManagerCMM_XForm::cManagerCMM_XForm()
{
    QMutexLocker lock(&cmmMutex);
    entries.reset(new std::list<XFormEntry>);
    defaultIntent = 0;
    defaultProofIntent = 3;
    defaultFlags = 0;
    // Creates the registry if it does not exist yet. With AutoConnection the slot runs at once
    // when the profile is replaced in the cache's own thread, and otherwise later from that
    // thread's event loop.
    if (cManagerCMM_Profile* registry = ManagerCMM_Profile())
        connect(registry, &cManagerCMM_Profile::ProfileChanged, this, &cManagerCMM_XForm::ProfileChanged,
                Qt::AutoConnection);
}

cManagerCMM_XForm::~cManagerCMM_XForm()
{
    QMutexLocker lock(&cmmMutex);
    // Reads the pointer directly, since the accessor could create a registry or, at exit, answer
    // null.
    if (cManagerCMM_Profile* registry = profileManager.load())
        disconnect(registry, nullptr, this, nullptr);
    entries.reset();
}

CMM::cXForm::ptr_t cManagerCMM_XForm::Get(const CMM::cProfile::ptr_t& inputProfile, unsigned inputFormat,
                                          const CMM::cProfile::ptr_t& outputProfile, unsigned outputFormat,
                                          const CMM::cProfile::ptr_t& proofProfile, CMM::icRenderingIntent intent,
                                          CMM::icRenderingIntent proofIntent, CMM::XFormFlags flags) const
{
    // A proof intent means nothing without a proof profile.
    if (!proofProfile)
        proofIntent = CMM::icRenderingIntent(-1);

    QMutexLocker lock(&cmmMutex);

    // An explicit value and the same value taken by default are separate keys.
    XFormEntry key;
    key.inputProfile = inputProfile;
    key.inputFormat = inputFormat;
    key.outputProfile = outputProfile;
    key.outputFormat = outputFormat;
    key.proofProfile = proofProfile;
    key.intent = intent;
    key.proofIntent = proofIntent;
    key.flags = flags;
    // Intent -1 becomes 0 with bit 1 set, while an explicit 0 leaves the bit clear: equal intents,
    // but defaultsUsed 1 against 0, hence two entries.
    if (isDefault(int(intent))) {
        key.intent = CMM::icRenderingIntent(defaultIntent);
        key.defaultsUsed |= 1;
    }
    // Without a proof profile this branch is always taken, since the intent was forced to -1
    // above. Calls passing proof intents 0 and 1 therefore both end with 3 and bit 2 set, and
    // share one entry.
    if (isDefault(int(proofIntent))) {
        key.proofIntent = CMM::icRenderingIntent(defaultProofIntent);
        key.defaultsUsed |= 2;
    }
    if (isDefault(int(flags))) {
        key.flags = CMM::XFormFlags(CMM::eXForm_Flags(defaultFlags));
        key.defaultsUsed |= 4;
    }

    for (const XFormEntry& e : *entries) {
        if (e.inputProfile == key.inputProfile && e.inputFormat == key.inputFormat
            && e.outputProfile == key.outputProfile && e.outputFormat == key.outputFormat
            && e.defaultsUsed == key.defaultsUsed && e.intent == key.intent && e.flags == key.flags
            && e.proofProfile == key.proofProfile && (!key.proofProfile || e.proofIntent == key.proofIntent))
            return e.xform;
    }

    // Built under the mutex: every key is built once, however many threads ask.
    key.xform = new CMM::cXForm(key.inputProfile.get(), key.inputFormat, key.outputProfile.get(), key.outputFormat,
                                key.intent, key.flags, key.proofProfile.get(), key.proofIntent);
    // An invalid transform is not cached, so the same request tries to build it again.
    if (!key.xform->IsValid())
        return {};

    // With 51 entries, unused transforms are dropped before the next is added. Those still held
    // elsewhere stay, so the list can grow beyond this.
    if (entries->size() >= 51)
        const_cast<cManagerCMM_XForm*>(this)->Cleanup();
    entries->push_back(key);
    return key.xform;
}

int cManagerCMM_XForm::EntryCount() const
{
    QMutexLocker lock(&cmmMutex);
    return entries ? int(entries->size()) : 0;
}

void cManagerCMM_XForm::Cleanup()
{
    QMutexLocker lock(&cmmMutex);
    if (!entries)
        return;
    // Erases entries whose transform was withdrawn as well as those that nobody outside the list
    // holds.
    entries->remove_if([](const XFormEntry& e) { return !e.xform || e.xform->refCount() < 2; });
}

void cManagerCMM_XForm::ProfileChanged(CMM::cProfile::ptr_t rNewProfile, CMM::cProfile::ptr_t rOldProfile)
{
    QMutexLocker lock(&cmmMutex);
    if (!entries)
        return;

    for (XFormEntry& e : *entries) {
        // A null new profile withdraws every transform, whichever profiles it used; the Cleanup at
        // the end then erases the entries.
        if (!rNewProfile) {
            CMM::cXForm::ptr_t old = e.xform;
            e.xform.reset();
            emit XFormChanged(CMM::cXForm::ptr_t(), old);
            continue;
        }

        // Works on copies, so that an entry takes over its new profiles only when every matching
        // slot can accept the replacement. One profile may fill several slots, and all of them are
        // exchanged.
        CMM::cProfile::ptr_t profilesOf[3] = {e.inputProfile, e.outputProfile, e.proofProfile};
        bool affected = false;
        bool usable = true;
        bool nullSlot = false;
        for (int i = 0; i < 3; ++i) {
            if (profilesOf[i] != rOldProfile)
                continue;
            affected = true;
            // Reached when the replaced profile was null: an entry without a proof profile then
            // matches in slot 2, is logged and stays as it was.
            if (!profilesOf[i]) {
                qCritical("%s", nullSlotMessage(i));
                nullSlot = true;
                break;
            }
            // The rebuilt transform keeps the entry's pixel formats, so the replacement must agree
            // in device class and colour space.
            if (profilesOf[i]->deviceClass == rNewProfile->deviceClass
                && profilesOf[i]->colorSpace == rNewProfile->colorSpace)
                profilesOf[i] = rNewProfile;
            else
                usable = false;
        }
        if (!affected || nullSlot)
            continue;

        CMM::cXForm::ptr_t old = e.xform;
        if (usable) {
            e.inputProfile = profilesOf[0];
            e.outputProfile = profilesOf[1];
            e.proofProfile = profilesOf[2];
            e.xform = new CMM::cXForm(e.inputProfile.get(), e.inputFormat, e.outputProfile.get(), e.outputFormat,
                                      e.intent, e.flags, e.proofProfile.get(), e.proofIntent);
        } else {
            e.xform.reset();
        }
        // Receivers recognise the transform they hold by the second argument and exchange it for
        // the first, which is null when the entry could not be carried over.
        emit XFormChanged(e.xform, old);
    }

    // A rebuilt transform that no receiver has taken a reference to is held by the list alone, so
    // its entry is erased here.
    Cleanup();
}

cManagerCMM_XForm* ManagerCMM_XForm()
{
    // Once the cache exists, this path takes no lock. On creation xformCreation is taken first and
    // cmmMutex second, inside the constructor. After exit cleanup the state matches neither test
    // and the stored null is returned.
    if (xformState.load() == int(Lifetime::NotCreated)) {
        QMutexLocker creation(&xformCreation);
        if (xformState.load() == int(Lifetime::NotCreated)) {
            auto* manager = new cManagerCMM_XForm;
            adoptApplicationThread(manager);
            xformManager.store(manager);
            xformState.store(int(Lifetime::Created));
        }
    }
    return xformManager.load();
}

} // namespace DataStorage
} // namespace Ombri
