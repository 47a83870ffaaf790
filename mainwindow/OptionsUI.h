#pragma once
// The modal preferences dialog. It reads every preference from the settings
// when it is built and, on OK, writes them all back; the main window's
// showOption then applies what changed. The theme, the scale and the language
// are applied by OK itself, and a checked "Use GPU" without an OpenCL context
// tries to start OpenCL. Cancel stores nothing; Default only sets the
// controls. GUI thread only.

#include <QDialog>
#include <QString>

#include "mainwindow/Ui_OptionsUIClass.h"

class QButtonGroup;
class OptionsGpu;

namespace Ombri {
class ISettings;
}

class OptionsUI : public QDialog, public Ui_OptionsUIClass {
    Q_OBJECT
public:
    // `settings`: the application's store; "SystemFileDialog" lives in the
    // maker-wide store (organisation only). `gpu`: the OpenCL layer.
    OptionsUI(QWidget* parent, Ombri::ISettings& settings, OptionsGpu& gpu);
    ~OptionsUI() override;

    // The preview sides of the two rectangle-preview modes as stored, with
    // the filters' own defaults and floor.
    static constexpr int kShadowPreviewDefault = 500;
    static constexpr int kFastClxPreviewDefault = 300;
    static constexpr int kPreviewFloor = 200;
    static int storedPreviewSize(const Ombri::ISettings& settings, const QString& key, int fallback);
    // A stored boolean ("true"/"false", "1"/"0"); anything else the fallback.
    static bool storedBool(const Ombri::ISettings& settings, const QString& key, bool fallback);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();

private:
    Ombri::ISettings& settings;
    OptionsGpu& gpu;
    QButtonGroup* themeGroup = nullptr;
    QString styleInForce;
    double scaleInForce = 0;
    // What the preview-size control and the two keys held when the dialog
    // was built: an OK that leaves the control alone keeps each mode's own.
    int shownPreviewSize = 0;
    int shadowPreviewSize = 0;
    int fastClxPreviewSize = 0;
    bool previewReset = false;
};
