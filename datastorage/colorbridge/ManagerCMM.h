#pragma once
// The two process-wide colour objects: the profile registry, which hands out
// shared profiles by name (built-ins under names beginning with "*", ICC files
// under their path), and the transform cache, which builds each transform once
// per key and shares it. Both are created on first use and live until process
// exit; one recursive mutex serialises every operation of both.

#include <QByteArray>
#include <QFlags>
#include <QMap>
#include <QObject>
#include <QString>

#include <list>
#include <memory>

#include "cmm/IccSignatures.h"
#include "cmm/cProfile.h"
#include "cmm/cXForm.h"
#include "cmm/eXForm_Flags.h"
#include "datastorage/core/Channel.h"

class QWidget;

namespace Ombri {
namespace DataStorage {

class cManagerCMM_Profile : public QObject {
    Q_OBJECT
public:
    struct ProfileEntry {
        CMM::cProfile::ptr_t profile;
        bool isConstant = false;
    };

    cManagerCMM_Profile();
    ~cManagerCMM_Profile() override;

    // Enters or replaces a named profile (name in UTF-8).
    void Register(const char* name, const CMM::cProfile::ptr_t& profile);
    // The profile of a name, or null. A name that does not begin with "*" is a
    // file path, read on first request: pass only built-in names or paths that
    // the user chose to open.
    CMM::cProfile::ptr_t Get(const QString& name) const;
    // The display profile name of the screen that shows the widget.
    QString ProfileName(const QWidget* widget) const;
    // The default profile name of a colour space (empty for none).
    QString ProfileName(ColorSpace space) const;

public slots:
    void Cleanup();
    void NotifyDisplayChanged();

signals:
    void ProfileChanged(Ombri::CMM::cProfile::ptr_t rNewProfile, Ombri::CMM::cProfile::ptr_t rOldProfile);

private:
    friend void RegisterScreensProfile(cManagerCMM_Profile& manager);
    // The last profile published for each screen and what it loaded to (the
    // sRGB built-in when it was refused), so that the same bytes are not loaded
    // and announced again.
    struct ScreenProfile {
        QByteArray data;
        CMM::cProfile::ptr_t profile;
    };
    mutable QMap<QString, ProfileEntry> profiles;
    QMap<int, ScreenProfile> screenProfiles;
};

// The registry, created with its built-ins on first call; null after process exit.
cManagerCMM_Profile* ManagerCMM_Profile();
// Registers "*SCREEN<n>" for every screen with the profile the display system
// publishes for it (Platform::displayProfileSource()), or "*sRGB" when there is
// none or it is refused (not loadable, not RGB, or not usable as an output; a
// refusal is logged). Replacing a registered profile emits ProfileChanged.
void RegisterScreensProfile(cManagerCMM_Profile& manager);

class cManagerCMM_XForm : public QObject {
    Q_OBJECT
public:
    struct XFormEntry {
        CMM::cXForm::ptr_t xform;
        CMM::cProfile::ptr_t inputProfile;
        unsigned inputFormat = 0;
        CMM::cProfile::ptr_t outputProfile;
        unsigned outputFormat = 0;
        CMM::cProfile::ptr_t proofProfile;
        int defaultsUsed = 0;
        CMM::icRenderingIntent intent = CMM::icRenderingIntent(0);
        CMM::icRenderingIntent proofIntent = CMM::icRenderingIntent(0);
        CMM::XFormFlags flags;
    };

    cManagerCMM_XForm();
    ~cManagerCMM_XForm() override;

    // The shared transform of the key, built on first request; null when it
    // cannot be built. -1 as intent, proof intent or flags takes the default.
    CMM::cXForm::ptr_t Get(const CMM::cProfile::ptr_t& inputProfile, unsigned inputFormat,
                           const CMM::cProfile::ptr_t& outputProfile, unsigned outputFormat,
                           const CMM::cProfile::ptr_t& proofProfile, CMM::icRenderingIntent intent,
                           CMM::icRenderingIntent proofIntent, CMM::XFormFlags flags) const;

    // Number of entries (for tests and diagnostics).
    int EntryCount() const;

public slots:
    void Cleanup();
    void ProfileChanged(Ombri::CMM::cProfile::ptr_t rNewProfile, Ombri::CMM::cProfile::ptr_t rOldProfile);

signals:
    void XFormChanged(Ombri::CMM::cXForm::ptr_t rNewXForm, Ombri::CMM::cXForm::ptr_t rOldXForm);

private:
    std::unique_ptr<std::list<XFormEntry>> entries;
    int defaultIntent = 0;
    int defaultProofIntent = 3;
    int defaultFlags = 0;
};

// The transform cache, created on first call; null after process exit.
cManagerCMM_XForm* ManagerCMM_XForm();

} // namespace DataStorage
} // namespace Ombri

Q_DECLARE_METATYPE(Ombri::CMM::cProfile::ptr_t)
Q_DECLARE_METATYPE(Ombri::CMM::cXForm::ptr_t)
