// The viewport's state: widget attachment, connections of pyramids and
// decorations in drawing order, schemes, visibility and notifications.

#include "gpu/FastViewport.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

#include "datastorage/colorbridge/ManagerCMM.h"
#include "datastorage/planes/DataPyramid.h"
#include "datastorage/planes/PixelPlane.h"
#include "gpu/Decoration.h"
#include "gpu/GPUWidget.h"
#include "gpu/OGLContext.h"
#include "gpu/SelectionDI.h"
#include "gpu/ShapeImage.h"
#include "gpu/VirtualImage.h"
#include "style/Skin.h"

namespace Ombri {
namespace GPU {

using DataStorage::DataPyramid;
using namespace DataView;

// Keeps what a viewport draws in two ordered lists: pyramid items sorted by effect layer and
// decorations sorted by priority, lower values first. Connecting, disconnecting, hiding or
// restyling an entry edits its list, sets fullRepaint where the whole area is affected, and asks
// for a frame through Repaint. Signals from pyramids, decorations, the widget and the profile
// manager arrive in slots that mark items dirty and take the same route. Among MainPlane items at
// most one is visible, and it supplies the base image. Sources and decorations must be
// disconnected before they are destroyed, otherwise the destroyed slots end the program.
bool FastViewport::UseOuterBounds = false;

// The returned item belongs to the caller. There is no opacity argument, so an opacity given to
// Connect has no effect on an Ants item.
DrawItemWO* CreateAntsItem(FastViewport* viewport, DataPyramid* pyramid, const DPoint& offset)
{
    return new SelectionDI(viewport, pyramid, offset);
}

Detail::RectT<double> AntsItemLocalBounds(const DrawItemWO* item)
{
    // The cast fails for null and for other item classes, and the caller then gets a default
    // rectangle.
    const auto* selection = dynamic_cast<const SelectionDI*>(item);
    return selection ? selection->LocalBounds() : Detail::RectT<double>();
}

FastViewport::FastViewport()
{
    setObjectName(QStringLiteral("FastViewport"));
    ants.scheme = SpecialScheme{QColor(255, 255, 255), QColor(0, 0, 0), 4};
    protect.scheme = SpecialScheme{QColor(240, 240, 200), QColor(15, 15, 15), 4};
    transparent.scheme = SpecialScheme{QColor(214, 214, 214), QColor(255, 255, 255), 8};
    clock.start();
    title.SetStyle(title.Alignment(), title.MarginX(), title.MarginY(),
                   Style::Skin::getColor(Style::Skin::ViewportTilteScheme, title.Colour()), title.Font());
    // The title's decoration: one image shape, empty and hidden until a title is set.
    titleDecoration.reset(new Decoration());
    // Built hidden and left unconnected; applyTitleChange connects it when the first title image
    // arrives. The shape gets identifier 1, which later updates must use, and being positive it
    // stays out of hit tests.
    titleDecoration->BeginConstruct(Overlay, 1.0f, false, Decoration::Priority1);
    titleDecoration->DrawImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), true, 1);
    titleDecoration->EndConstruct();
    // The manager may be absent; the viewport then simply gets no profile notifications.
    if (DataStorage::cManagerCMM_Profile* manager = DataStorage::ManagerCMM_Profile())
        connect(manager, &DataStorage::cManagerCMM_Profile::ProfileChanged, this,
                &FastViewport::MonitorProfileChanged);
}

FastViewport::~FastViewport()
{
    killTimer();
    // The title decoration is a member and dies after this body, while the QObject base still
    // exists. Were it still connected, its destroyed signal would reach DecorationDestroyed and
    // end the program.
    if (IsConnected(titleDecoration.get()))
        Disconnect(titleDecoration.get());
    items.clear();
    monitorProfile = SmartPtr<CMM::cProfile>();
}

// Both conditions count: the widget must be visible and the viewport itself switched on with
// setVisible.
bool FastViewport::widgetShown() const
{
    return widget && widget->isVisible() && shown;
}

bool FastViewport::isVisible() const
{
    return widgetShown();
}

// Moves the viewport to another widget, or detaches it when w is null. The connected pyramids and
// decorations stay in their lists, so they show up in the new widget without being connected
// again.
void FastViewport::SetGPUWidget(GPUWidget* w)
{
    if (widget) {
        QObject::disconnect(widget, nullptr, this, nullptr);
        // GPU resources belong to the old widget's context, so they are released while that
        // context can still be made current and before the pointer is replaced.
        if (widget->IsValidGPU() && widget->MakeCurrentGPU()) {
            OnCleanupGPU(false);
            widget->DoneCurrentGPU();
        }
        monitorProfile = SmartPtr<CMM::cProfile>();
    }
    widget = w;
    if (!widget)
        return;
    connect(widget, &GPUWidget::ScreenChanged, this, &FastViewport::OnScreenChanged);
    connect(widget, &GPUWidget::VisibleChanged, this, &FastViewport::OnVisibleChanged);
    connect(widget, &GPUWidget::CleanupGPU, this, &FastViewport::OnCleanupGPU);
    connect(widget, &GPUWidget::TestPaintGPU, this, &FastViewport::OnTestPaintGPU);
    connect(widget, &GPUWidget::PaintGPU, this, &FastViewport::OnPaintGPU);
    if (DataStorage::cManagerCMM_Profile* manager = DataStorage::ManagerCMM_Profile()) {
        const SmartPtr<CMM::cProfile> screen = manager->Get(manager->ProfileName(widget));
        // The current profile is passed as the old one so that the first test in
        // MonitorProfileChanged passes; nothing happens when the screen of the new widget has the
        // same profile.
        MonitorProfileChanged(screen, monitorProfile);
    }
    fullRepaint = true;
    widget->Invalidate();
}

DrawItemWO* FastViewport::ItemOf(const DataPyramid* pyramid) const
{
    const int i = itemIndex(pyramid);
    return i < 0 ? nullptr : items[size_t(i)].get();
}

// Finds an item by the address of the object it shows, or gives -1. Null is refused first, so an
// item whose Object() is null can never match. Decorations are looked up here too, as QObjects.
int FastViewport::itemIndex(const QObject* object) const
{
    if (!object)
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Object() == object)
            return int(i);
    return -1;
}

// Valid only inside a slot run by a signal, since sender() is null otherwise. The source slots use
// it to serve several pyramids with one connection each, and they ignore a null result.
DrawItemWO* FastViewport::itemOfSender() const
{
    const int i = itemIndex(sender());
    return i < 0 ? nullptr : items[size_t(i)].get();
}

// The first match is enough, because Connect, SetVisible and SetDrawEffect keep no more than one
// MainPlane item visible.
DataPyramid* FastViewport::basePyramid() const
{
    for (const auto& item : items)
        if (item->DrawEffect() == MainPlane && item->IsVisible())
            return qobject_cast<DataPyramid*>(item->Object());
    return nullptr;
}

// Gives the size of level 0, or (0, 0) when there is no base image, no level or a non-positive
// side, so callers need only one test for an unusable base.
ISize FastViewport::BaseImageSize() const
{
    const DataPyramid* p = basePyramid();
    if (!p || p->levelCount() <= 0)
        return ISize(0, 0);
    const ISize s = p->level(0).size;
    return s.width > 0 && s.height > 0 ? s : ISize(0, 0);
}

// The scaled size is not rounded: a 4001 x 3000 base at scale 0.5 gives 2000.5 x 1500.
DPoint FastViewport::VirtImageSize() const
{
    const ISize s = BaseImageSize();
    return DPoint(s.width * scale.x, s.height * scale.y);
}

void FastViewport::connectPyramidSignals(const DataPyramid* pyramid)
{
    DataPyramid* p = const_cast<DataPyramid*>(pyramid);
    connect(p, &DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(p, &DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    connect(p, &DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(p, &DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    connect(p, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
}

// Drops every connection from the object to this viewport, including destroyed, so the object may
// be deleted afterwards without reaching the fatal checks.
void FastViewport::disconnectSignals(const QObject* object)
{
    QObject::disconnect(object, nullptr, this, nullptr);
}

// Ignores null and pyramids already connected, so one pyramid has at most one item here. The
// position is worked out so that the list stays sorted by layer, whatever reference the caller
// names.
void FastViewport::Connect(const DataPyramid* pyramid, const DPoint& offset, DrawEffect effect, float opacity,
                           eInsertMode mode, const DataPyramid* relativeTo)
{
    if (!pyramid || itemIndex(pyramid) >= 0)
        return;
    // A new main plane does not push out the visible one: it is added hidden and can be brought up
    // later with SetVisible.
    bool hide = false;
    if (effect == MainPlane)
        for (const auto& item : items)
            if (item->DrawEffect() == MainPlane && item->IsVisible())
                hide = true;

    const int L = DrawEffectLayer(effect);
    const int n = int(items.size());
    auto layerAt = [&](int i) { return DrawEffectLayer(items[size_t(i)]->DrawEffect()); };
    int pos = n;
    const int rel = itemIndex(relativeTo);
    if (rel >= 0) {
        const int R = layerAt(rel);
        // Within the same layer the reference decides directly. Otherwise the item goes to the
        // edge of its own layer that is nearest the reference. With layers 0, 2, 2, 7, a new item
        // of layer 2 lands at index 3 relative to the 7, and at index 1 relative to the 0.
        if (L == R) {
            pos = mode == InsertAbove ? rel + 1 : rel;
        } else if (L < R) {
            pos = 0;
            for (int i = 0; i < n; ++i)
                if (layerAt(i) <= L)
                    pos = i + 1;
        } else {
            for (int i = 0; i < n; ++i)
                if (layerAt(i) >= L) {
                    pos = i;
                    break;
                }
        }
    } else {
        // Without a connected reference the mode picks the end of the item's layer. With layers 0,
        // 2, 2, 7 and a new layer 2, InsertAbove stops at the 7 and gives index 3, InsertBelow
        // stops at the first 2 and gives index 1. If nothing stops the loop, the item goes last.
        for (int i = 0; i < n; ++i)
            if (mode == InsertAbove ? layerAt(i) > L : layerAt(i) >= L) {
                pos = i;
                break;
            }
    }

    DataPyramid* p = const_cast<DataPyramid*>(pyramid);
    std::unique_ptr<DrawItemWO> item(effect == Ants ? CreateAntsItem(this, p, offset)
                                                    : new VirtualImage(this, p, offset, effect, opacity));
    if (hide)
        item->SetVisible(false);
    // The raw pointer is kept because the owning one is moved into the list on the next line.
    DrawItemWO* added = item.get();
    items.insert(items.begin() + pos, std::move(item));
    connectPyramidSignals(pyramid);
    if (effect == MainPlane && !hide)
        applyBaseImage();
    if (added->IsVisible()) {
        fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::Disconnect(const DataPyramid* pyramid)
{
    int i = itemIndex(pyramid);
    if (i < 0)
        return;
    // Both facts are read now because the SetVisible call below hides the item, and the repaint at
    // the end depends on what it was before.
    const bool wasVisible = items[size_t(i)]->IsVisible();
    const bool main = items[size_t(i)]->DrawEffect() == MainPlane;
    // Hiding first lets SetVisible bring up another main plane in its place. It is told not to
    // repaint, so applyBaseImage is called further down, once the item has left the list.
    if (wasVisible && main)
        SetVisible(pyramid, false, false);
    disconnectSignals(pyramid);
    i = itemIndex(pyramid);
    std::unique_ptr<DrawItemWO> item = std::move(items[size_t(i)]);
    items.erase(items.begin() + i);
    if (item->IsResourcesGPU() && widget && widget->MakeCurrentGPU()) {
        item->CleanupGPU(this);
        widget->DoneCurrentGPU();
    }
    if (wasVisible) {
        if (main)
            applyBaseImage();
        item.reset();
        fullRepaint = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(const DataPyramid* pyramid) const
{
    return itemIndex(pyramid) >= 0;
}

// Showing a main plane hides the one visible so far, and hiding it shows the first other main
// plane in the list, so the viewport keeps a base image as long as it has a second candidate. For
// an unknown or already visible pyramid only the requested repaint happens.
void FastViewport::SetVisible(const DataPyramid* pyramid, bool visible, bool repaint)
{
    DrawItemWO* item = ItemOf(pyramid);
    if (!item) {
        if (repaint)
            Repaint(1);
        return;
    }
    const bool main = item->DrawEffect() == MainPlane;
    if (visible) {
        if (item->IsVisible()) {
            if (repaint)
                Repaint(1);
            return;
        }
        if (main)
            for (const auto& other : items)
                if (other->DrawEffect() == MainPlane && other->IsVisible()) {
                    other->SetVisible(false);
                    break;
                }
        fullRepaint = true;
        item->SetVisible(true);
    } else {
        if (!item->IsVisible())
            return;
        fullRepaint = true;
        item->SetVisible(false);
        if (main)
            for (const auto& other : items)
                if (other.get() != item && other->DrawEffect() == MainPlane) {
                    other->SetVisible(true);
                    break;
                }
    }
    // Without repaint the base image is not applied either; a caller passing false has to do both
    // itself, as Disconnect does.
    if (repaint) {
        if (main)
            applyBaseImage();
        Repaint(1);
    }
}

void FastViewport::SetChannelsFilter(const DataPyramid* pyramid, const DataStorage::ChannelSet& channels,
                                     bool repaint)
{
    if (!pyramid || pyramid->levelCount() <= 0)
        return;
    DrawItemWO* item = ItemOf(pyramid);
    if (!item || item->ChannelsFilter() == channels)
        return;
    item->SetChannelsFilter(channels);
    // Hidden items are marked as well, so that content prepared with the old filter is not taken
    // as current when the item is shown later.
    item->MarkFullDirty(0);
    if (item->IsVisible()) {
        fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

// Within one layer, such as Direct to Mask, the item keeps its place and only the effect changes.
// A change of layer takes it out of the list and puts it on top of the new layer.
void FastViewport::SetDrawEffect(const DataPyramid* pyramid, DrawEffect effect, bool repaint)
{
    int i = itemIndex(pyramid);
    if (i < 0 || items[size_t(i)]->DrawEffect() == effect)
        return;
    DrawItemWO* result = items[size_t(i)].get();
    const DrawEffect old = result->DrawEffect();
    const int newLayer = DrawEffectLayer(effect);
    if (DrawEffectLayer(old) == newLayer) {
        result->SetDrawEffect(effect);
    } else {
        // With the item out of the list, the loops below see only the other entries, and the
        // computed position needs no correction for the gap.
        std::unique_ptr<DrawItemWO> item = std::move(items[size_t(i)]);
        items.erase(items.begin() + i);
        const bool wasVisibleMain = item->IsVisible() && old == MainPlane;
        // A visible main plane that leaves its layer hands its role to the first remaining main
        // plane, while the item itself stays visible under its new effect.
        if (wasVisibleMain)
            for (const auto& other : items)
                if (other->DrawEffect() == MainPlane) {
                    other->SetVisible(true);
                    break;
                }
        bool hide = false;
        if (effect == MainPlane)
            for (const auto& other : items)
                if (other->DrawEffect() == MainPlane && other->IsVisible())
                    hide = true;
        int pos = int(items.size());
        for (int k = 0; k < int(items.size()); ++k)
            if (DrawEffectLayer(items[size_t(k)]->DrawEffect()) > newLayer) {
                pos = k;
                break;
            }
        DataPyramid* p = qobject_cast<DataPyramid*>(item->Object());
        // Ants items are of a different class, so going to or from Ants needs a new item built
        // from the old one's offset, opacity and visibility. Ants has a layer of its own, so this
        // change can never take the same-layer path above.
        if ((effect == Ants) != (old == Ants) && p) {
            // The old item is about to be deleted, so its GPU resources must go first, while it
            // can still release them.
            if (item->IsResourcesGPU() && widget && widget->MakeCurrentGPU()) {
                item->CleanupGPU(this);
                widget->DoneCurrentGPU();
            }
            const DPoint d = item->BaseOffset();
            const float opacity = item->Opacity();
            const bool wasHidden = !item->IsVisible();
            item.reset();
            item.reset(effect == Ants ? CreateAntsItem(this, p, d) : new VirtualImage(this, p, d, effect, opacity));
            if (wasHidden || hide)
                item->SetVisible(false);
        } else {
            item->SetDrawEffect(effect);
            if (hide)
                item->SetVisible(false);
        }
        // The pointer taken at the top may name an item deleted by the exchange, so it is set
        // again before use below.
        result = item.get();
        items.insert(items.begin() + pos, std::move(item));
        if (wasVisibleMain || (effect == MainPlane && !hide))
            applyBaseImage();
    }
    if (result->IsVisible()) {
        fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::Connect(const Decoration* decoration, eInsertMode mode, const Decoration* relativeTo)
{
    if (!decoration)
        return;
    Decoration* d = const_cast<Decoration*>(decoration);
    // The Connected flag alone is not enough: a decoration can be connected to several viewports,
    // so this viewport's own lists are checked too.
    const bool listed = std::find(decorations.begin(), decorations.end(), d) != decorations.end();
    if ((d->GetFlags() & Decoration::Connected) && (listed || itemIndex(d) >= 0))
        return;
    const int P = d->Priority();
    const int n = int(decorations.size());
    int pos = -1;
    const auto rel = std::find(decorations.begin(), decorations.end(), relativeTo);
    if (relativeTo && rel != decorations.end()) {
        const int r = int(rel - decorations.begin());
        // Index c is the place the caller asked for. It is taken only if the list stays sorted by
        // priority; otherwise pos stays -1 and the search below finds a place within the
        // decoration's own rank.
        const int c = mode == InsertAbove ? r + 1 : r;
        if (c < n && decorations[size_t(c)]->Priority() != P) {
            // Picks the edge of the own rank nearest the reference. With priorities 0, 1, 1, 2, a
            // new 2 placed above the 0 meets a 1 at index 1, so the mode becomes InsertBelow and
            // the search stops at index 3, just under the existing 2.
            mode = P > decorations[size_t(c)]->Priority() ? InsertBelow : InsertAbove;
        } else if (c == n && decorations[size_t(c - 1)]->Priority() > P) {
            // At the end after a decoration of a higher rank: the list would
            // no longer be sorted.
            mode = InsertAbove;
        } else {
            pos = c;
        }
    }
    if (pos < 0) {
        pos = n;
        // Stopping at P + 1 skips entries of equal priority and puts the decoration above them;
        // stopping at P puts it below them.
        const int bound = mode == InsertAbove ? P + 1 : P;
        for (int i = 0; i < n; ++i)
            if (decorations[size_t(i)]->Priority() >= bound) {
                pos = i;
                break;
            }
    }
    decorations.insert(decorations.begin() + pos, d);
    connect(d, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(d, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
    d->SetConnected(true);
    if (d->IsShown()) {
        fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::Disconnect(const Decoration* decoration)
{
    if (!decoration)
        return;
    Decoration* d = const_cast<Decoration*>(decoration);
    const auto it = std::find(decorations.begin(), decorations.end(), d);
    if (it != decorations.end()) {
        decorations.erase(it);
    } else {
        // A decoration may also be the object of an entry in the item list; erasing that entry
        // deletes the item but not the decoration.
        const int i = itemIndex(d);
        if (i < 0)
            return;
        items.erase(items.begin() + i);
    }
    disconnectSignals(d);
    if (d->IsResourcesGPU() && widget && widget->MakeCurrentGPU()) {
        d->CleanupGPU(this);
        widget->DoneCurrentGPU();
    }
    d->SetConnected(false);
    if (d->IsShown()) {
        fullRepaint = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(const Decoration* decoration) const
{
    if (!decoration || !(decoration->GetFlags() & Decoration::Connected))
        return false;
    return std::find(decorations.begin(), decorations.end(), decoration) != decorations.end() ||
           itemIndex(decoration) >= 0;
}

// An equal scheme changes nothing and sends no signal. Otherwise clearing generated marks the
// pattern made from the old colours as out of date.
void FastViewport::setScheme(sPattern& pattern, const SpecialScheme& s, int code)
{
    if (pattern.scheme == s)
        return;
    pattern.scheme = s;
    pattern.generated = false;
    schemeChanged(code);
}

// The signal is sent even while the viewport is hidden; only the repaint depends on visibility.
// The codes are 0 background, 1 transparent, 2 protect, 3 mask colour and 4 ants.
void FastViewport::schemeChanged(int code)
{
    if (widgetShown()) {
        fullRepaint = true;
        Repaint(1);
    }
    emit EffectSchemeChanged(code);
}

void FastViewport::SetSchemeAnts(const SpecialScheme& s)
{
    setScheme(ants, s, 4);
}

void FastViewport::SetSchemeProtect(const SpecialScheme& s)
{
    setScheme(protect, s, 2);
}

void FastViewport::SetSchemeTransparent(const SpecialScheme& s)
{
    setScheme(transparent, s, 1);
}

void FastViewport::SetSchemeMaskColor(const QColor& c)
{
    if (maskColor == c)
        return;
    maskColor = c;
    schemeChanged(3);
}

void FastViewport::SetBgrColor(const QColor& c)
{
    if (bgrColor == c)
        return;
    bgrColor = c;
    schemeChanged(0);
}

void FastViewport::SetGeometry(const IRect& g)
{
    if (g == geometry)
        return;
    geometry = g;
    fullRepaint = true;
    // The title is placed relative to the viewport's width and height, so it must be aligned after
    // the new geometry is stored.
    AlignTitleDecoration();
    if (transformState == 1) {
        // The state is 0 only while the transform is refreshed, and is back at 1 before
        // ViewportSized goes out, so receivers of that signal find it restored.
        transformState = 0;
        RefreshImageTransform();
        transformState = 1;
        emit ViewportSized(ISize(width(), height()));
    }
}

void FastViewport::GetTitleScheme(TitleScheme& s) const
{
    s.alignment = title.Alignment();
    s.marginX = title.MarginX();
    s.marginY = title.MarginY();
    s.color = title.Colour();
    s.font = title.Font();
}

void FastViewport::SetTitleScheme(const TitleScheme& s)
{
    applyTitleChange(title.SetStyle(s.alignment, s.marginX, s.marginY, s.color, s.font));
}

void FastViewport::SetTitle(const QString& text)
{
    applyTitleChange(title.SetTitle(text));
}

// Applies the title again without asking whether it changed: a visible title has its image handed
// over anew, an invisible one is hidden.
void FastViewport::UpdateTitleDecoration()
{
    applyTitleChange(title.IsVisible() ? cTitleImage::TitleRebuilt : cTitleImage::TitleHidden);
}

void FastViewport::applyTitleChange(cTitleImage::eChange change)
{
    Decoration& d = *titleDecoration;
    switch (change) {
    case cTitleImage::TitleUnchanged:
        return;
    case cTitleImage::TitleMoved:
        AlignTitleDecoration();
        return;
    // The decoration is only hidden and stays connected, so the next title does not have to find
    // its place in the list again.
    case cTitleImage::TitleHidden:
        d.SetVisible(false);
        return;
    case cTitleImage::TitleRebuilt: {
        const DataStorage::PixelPlane& plane = title.Plane();
        // Opacity and image change within one update bracket. Identifier 1 is the shape made in
        // the constructor.
        d.BeginUpdate();
        d.UpdateOpacity(1, float(title.Opacity()));
        d.UpdateImage(1, plane, IRect(0, 0, plane.size.width, plane.size.height), DPoint(0, 0));
        d.EndUpdate();
        // The first title connects the decoration; later ones find it in place. With no reference
        // it goes on top of the decorations of its own priority, below those of a higher one.
        if (!IsConnected(&d))
            Connect(&d, InsertAbove, nullptr);
        d.SetVisible(true);
        // Must follow SetVisible, because AlignTitleDecoration does nothing for a decoration
        // without the Visible flag.
        AlignTitleDecoration();
        return;
    }
    }
}

void FastViewport::AlignTitleDecoration()
{
    // A hidden title is not moved on resize; it is aligned when applyTitleChange shows it again.
    if (!titleDecoration || !(titleDecoration->GetFlags() & Decoration::Visible))
        return;
    const QPoint p = title.Position(width(), height());
    DAffineTransform t;
    // Elements 6 and 7 carry the translation, here the title's position in viewport pixels.
    t.m[6] = p.x();
    t.m[7] = p.y();
    titleDecoration->SetTransform(t);
}

void FastViewport::SetCursor(const QCursor& cursor)
{
    if (widget)
        widget->SetCursor(cursor);
}

OGL::cContext* FastViewport::DrawContext() const
{
    return widget ? widget->Context() : nullptr;
}

// Switches the viewport itself on or off, apart from the widget's visibility. Repeating the
// current state does nothing.
void FastViewport::setVisible(bool set)
{
    if (set) {
        if (shown)
            return;
        shown = true;
        if (widget && widget->isVisible()) {
            fullRepaint = true;
            // State -1 is left by OnVisibleChanged when the widget was hidden, so the base image
            // has to be applied again before the next frame.
            if (transformState == -1)
                applyBaseImage();
            Repaint(1);
        }
    } else if (shown) {
        shown = false;
        // No frame of a hidden viewport ever stops its timer: stop it here.
        killTimer();
        if (widget)
            widget->Invalidate();
    }
}

void FastViewport::OnScreenChanged()
{
    fullRepaint = true;
}

void FastViewport::OnVisibleChanged(bool visible)
{
    // A viewport that is switched off ignores the widget; setVisible makes up for it when it is
    // switched on.
    if (!shown)
        return;
    if (visible) {
        fullRepaint = true;
        if (transformState == -1)
            applyBaseImage();
    } else {
        transformState = -1;
        killTimer();
    }
}

// Changed content is marked even in a hidden item, so the change is not lost when it is shown
// later; only a visible one asks for a frame. A viewport whose owner names it NavigatorViewport
// passes 500 to Repaint instead of 1.
void FastViewport::SourceUpdated(int transaction)
{
    DrawItemWO* item = itemOfSender();
    if (!item)
        return;
    item->MarkPartialDirty(transaction);
    if (item->IsVisible())
        Repaint(objectName() == QLatin1String("NavigatorViewport") ? 500 : 1);
}

void FastViewport::SourceRecreated(int transaction)
{
    DrawItemWO* item = itemOfSender();
    if (!item)
        return;
    item->MarkFullDirty(transaction);
    if (item->IsVisible()) {
        fullRepaint = true;
        // A recreated pyramid may have another size, so the base image is applied again.
        // SourceFullRepaint, which serves palette and profile changes, leaves this step out.
        if (item->DrawEffect() == MainPlane)
            applyBaseImage();
        Repaint(1);
    }
}

void FastViewport::SourceFullRepaint(int transaction)
{
    DrawItemWO* item = itemOfSender();
    if (!item)
        return;
    item->MarkFullDirty(transaction);
    if (item->IsVisible()) {
        fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::SourceDestroyed(QObject* pObject)
{
    // Reached only if the owner deleted a pyramid that is still connected. The item would keep a
    // dangling pointer, so the program is stopped here.
    if (itemIndex(pObject) >= 0)
        qFatal("Data source destroyed before disconnect from viewport\n");
}

void FastViewport::DecorationDestroyed(QObject* pObject)
{
    // The decoration part is gone: compare addresses only (the QObject base
    // comes first, so both name the same address).
    const void* address = pObject;
    for (const Decoration* d : decorations)
        if (static_cast<const void*>(d) == address)
            qFatal("Decoration destroyed before disconnect from viewport\n");
    if (itemIndex(pObject) >= 0)
        qFatal("Decoration destroyed before disconnect from viewport\n");
}

void FastViewport::DecorationUpdated(bool full)
{
    // A partial update must not clear the flag, since an earlier change may still be waiting for
    // its full repaint.
    if (full)
        fullRepaint = true;
    Repaint(1);
}

void FastViewport::MonitorProfileChanged(CMM::cProfile::ptr_t rNewProfile, CMM::cProfile::ptr_t rOldProfile)
{
    // The change concerns this viewport only if the replaced profile is the one it uses; changes
    // for a screen with another profile are passed over.
    if (monitorProfile != rOldProfile || rNewProfile == rOldProfile)
        return;
    monitorProfile = rNewProfile;
    bool marked = false;
    for (const auto& item : items)
        if (!item->DirectCopy()) {
            item->MarkFullDirty(0);
            marked = marked || item->IsVisible();
        }
    for (Decoration* d : decorations)
        if (d->MarkFullDirty())
            marked = marked || d->IsShown();
    if (marked) {
        fullRepaint = true;
        Repaint(1);
    }
}

} // namespace GPU
} // namespace Ombri
