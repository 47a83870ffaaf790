#pragma once
// A workspace with the real compositor and the view side, over a document made
// from a test plane, bound to a real image window (and navigator on request).

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "dataview/Navigator.h"
#include "tests/dataview/DataViewTestSupport.h"
#include "tests/workspace/SceneGraphTestSupport.h"
#include "utils/Settings.h"
#include "workspace/SceneGraphAdapter.h"
#include "workspace/UserCommands.h"
#include "workspace/WorkSpace.h"
#include "workspace/view/WorkSpaceViewSide.h"

namespace OmbriTest {

// The compositor with its extra and draw-extra modes (and working channels)
// forced on request.
class ForcedModesAdapter : public Ombri::Document::SceneGraphAdapter {
public:
    int drawExtraMode = -1;
    int extraMode = -1;
    bool forceWorking = false;
    Ombri::DataStorage::ChannelSet working;
    Ombri::DataStorage::ChannelSet WorkingChannels() const override
    {
        return forceWorking ? working : SceneGraphAdapter::WorkingChannels();
    }
    int DrawExtraMode() const override
    {
        return drawExtraMode >= 0 ? drawExtraMode : SceneGraphAdapter::DrawExtraMode();
    }
    int ExtraMode() const override { return extraMode >= 0 ? extraMode : SceneGraphAdapter::ExtraMode(); }
};

class WorkSpaceViewTest : public WindowTest {
protected:
    void TearDown() override
    {
        ws.reset();
        navigator.reset();
        // The released filters' holders.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::TearDown();
    }

    // A workspace with a w x h RGB document (no view bound yet).
    void makeWorkSpace(int w = 200, int h = 100)
    {
        store = std::make_unique<QSettings>(dir.filePath("ombri.ini"), QSettings::IniFormat);
        settings = std::make_unique<Ombri::TSettings<QSettings>>(store.get());
        auto owned = std::make_unique<ForcedModesAdapter>();
        adapter = owned.get();
        ws = std::make_unique<Ombri::Document::WorkSpace>(std::move(owned));
        auto view = std::make_unique<Ombri::Document::WorkSpaceViewSide>();
        side = view.get();
        ws->SetViewSide(std::move(view));
        if (w > 0) {
            Ombri::SharedPtr<Ombri::DataStorage::PixelPlane> image(
                makePlane(rgb(), Ombri::DataStorage::ctUInt8, w, h, [](int k, int x, int y) {
                    return (x * 3 + y * 5 + k * 70) % 256;
                }));
            Ombri::Document::snapshots_t out;
            Ombri::Document::Layer* layer = Ombri::Document::UserCommands::CreateDocument(
                out, Ombri::Document::ltRaster, image, QImage(), 72, *settings);
            layerId = layer->id();
            ws->SetDocuments(out, "image", true);
        }
    }

    void bindWindow(int viewW = 400, int viewH = 300)
    {
        makeWindow(viewW, viewH);
        ws->SetImageWindow(window.get());
        settle();
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Ombri::TSettings<QSettings>> settings;
    ForcedModesAdapter* adapter = nullptr;
    Ombri::Document::WorkSpaceViewSide* side = nullptr;
    std::unique_ptr<Ombri::DataView::Navigator> navigator;
    std::unique_ptr<Ombri::Document::WorkSpace> ws;
    unsigned layerId = 0;
};

} // namespace OmbriTest
