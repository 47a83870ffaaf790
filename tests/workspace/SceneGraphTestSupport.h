#pragma once
// Small documents for the compositor tests: RGBA (or RGB) documents of raster
// layers with planes made in the test, a reference blend of whole planes, and a
// fake image view whose rectangle and zoom the test sets.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "datastorage/core/DataChannel.h"
#include "datastorage/planes/PixelPlane.h"
#include "datastorage/planes/PlaneTransfers.h"
#include "datastorage/processing/DataProcessing.h"
#include "datastorage/processing/DataProcessingFactory.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "workspace/ImageView.h"
#include "workspace/SceneGraph.h"

namespace OmbriTest {

using namespace Ombri;
using namespace Ombri::Document;
using namespace Ombri::DataStorage;
using Region = Ombri::Detail::tRegion<int>;

inline ChannelSet rgb() { return ChannelSet{Channel::Red, Channel::Green, Channel::Blue}; }
inline ChannelSet rgba() { return ChannelSet{Channel::Red, Channel::Green, Channel::Blue, Channel::Alpha}; }

class FakeView : public ImageView {
public:
    RectT<double> rect;
    double zoom = 1.0;
    RectT<double> ImageViewRect(const DataPyramid*, bool) const override { return rect; }
    double ImageZoom() const override { return zoom; }
};

// A plane whose samples are f(channel index, x, y). The function is called
// directly (a std::function call costs ten unoptimised calls a sample, most of
// a test's time on a photo-sized plane).
template <class F>
PixelPlane* makePlane(const ChannelSet& channels, ChannelType type, int w, int h, const F& f)
{
    auto* p = new PixelPlane(channels, type, SizeT<int>(w, h));
    int k = 0;
    for (Channel c : channels) {
        DataChannel* ch = p->channelWriteOnly(c);
        if (type == ctUInt8) {
            std::vector<uint8_t> buf(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    buf[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(f(k, x, y));
            setData(*ch, RectT<int>(0, 0, w, h), buf.data(), static_cast<unsigned>(w));
        } else {
            std::vector<uint16_t> buf(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    buf[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(f(k, x, y));
            setData(*ch, RectT<int>(0, 0, w, h), buf.data(), static_cast<unsigned>(w * 2));
        }
        ++k;
    }
    return p;
}

inline shared_ptr<DocumentData> makeDocument(int w, int h, const ChannelSet& channels, ChannelType type = ctUInt8)
{
    shared_ptr<DocumentData> d(new DocumentData());
    d->SetChannelSet(channels);
    d->SetChannelType(type);
    d->SetSize(SizeT<int>(w, h));
    return d;
}

inline shared_ptr<LayerCombiner> combiner(LayerCombiner::eMode mode, float opacity = 1.0f)
{
    shared_ptr<LayerCombiner> c(new LayerCombiner());
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return c;
}

inline unsigned addRaster(shared_ptr<DocumentData>& doc, PixelPlane* plane, PointT<int> offset = PointT<int>(),
                          LayerCombiner::eMode mode = LayerCombiner::Normal, float opacity = 1.0f,
                          unsigned parent = 0)
{
    shared_ptr<Layer> l(new RasterLayer());
    static_cast<RasterLayer*>(l.get())->SetPlane(RasterLayer::PlanePtr(plane));
    l->SetOffset(offset);
    l->SetCombiner(combiner(mode, opacity));
    l->SetBlendChannels(doc->channelSet());
    return doc->internalAddLayer(l, parent, 0, imAbove);
}

inline unsigned addGroup(shared_ptr<DocumentData>& doc, LayerCombiner::eMode mode, float opacity = 1.0f,
                         unsigned parent = 0)
{
    shared_ptr<Layer> g(new LayerGroup());
    if (mode != LayerCombiner::PassThrough)
        g->SetCombiner(combiner(mode, opacity));
    g->SetBlendChannels(doc->channelSet());
    return doc->internalAddLayer(g, parent, 0, imAbove);
}

// The layers of the root (no groups) blended bottom first over whole planes. A
// layer in Dissolve mode has its alpha dithered by its opacity over the whole
// document first, as a freshly built compositor does before blending (the
// dither pattern depends on the runs the tile driver hands over).
inline PixelPlane referenceComposite(const DocumentData& doc)
{
    const ChannelSet chans = doc.channelSet();
    PixelPlane out(chans, doc.channelType(), doc.size());
    const auto& kids = doc.root()->children();
    for (size_t i = kids.size(); i-- > 0;) {
        const Layer* l = kids[i].get();
        if (!l->state().testFlag(lsVisible) || !l->combiner())
            continue;
        PixelPlane placed(chans, doc.channelType(), doc.size());
        const PixelPlane& src = l->RasterPlane();
        Region all;
        all.add(RectT<int>(src.size));
        ChannelSet both = chans;
        both &= src.channelSet();
        copy(placed, src, both, all, l->offset());
        if (chans.contains(Channel::Alpha) && !src.hasChannel(Channel::Alpha)) {
            const uint8_t full[1] = {255};
            Region r;
            r.add(RectT<int>(l->offset().x, l->offset().y, l->offset().x + src.size.width,
                             l->offset().y + src.size.height));
            r.intersect(RectT<int>(doc.size()));
            fill(placed, r, full, PixelFormat({Channel::Alpha}, ctUInt8));
        }
        if (l->combiner()->mode() == LayerCombiner::Dissolve && placed.hasChannel(Channel::Alpha)) {
            Region r;
            r.add(RectT<int>(doc.size()));
            DataChannel* a = placed.channelReadWrite(Channel::Alpha);
            SmartPtr<BaseDataProcessing> op = GetDataProcessing_alpha_dissolve(a->type(), a->type(), 0);
            op->setParameter(l->combiner()->opacity());
            const DataChannel before = *a;
            DataProcessingResult result(*a, r);
            DataProcessing(*op, result, DataProcessingArgument(before));
        }
        Region whole;
        whole.add(RectT<int>(doc.size()));
        l->combiner()->Apply(out, whole, placed, PointT<int>(), l->blendChannels(),
                             placed.channelReadOnly(Channel::Alpha), false);
    }
    return out;
}

inline std::vector<int> samples(const PixelPlane& p, Channel c, const RectT<int>& r)
{
    const DataChannel* ch = p.channelReadOnly(c);
    std::vector<int> out;
    if (!ch)
        return out;
    if (ch->type() == ctUInt8) {
        std::vector<uint8_t> buf(static_cast<size_t>(r.width()) * r.height());
        getData(*ch, r, buf.data(), static_cast<unsigned>(r.width()));
        out.assign(buf.begin(), buf.end());
    } else {
        std::vector<uint16_t> buf(static_cast<size_t>(r.width()) * r.height());
        getData(*ch, r, buf.data(), static_cast<unsigned>(r.width() * 2));
        out.assign(buf.begin(), buf.end());
    }
    return out;
}

// Whether channel c of a and b holds the same bytes over r (both present, of
// one 8-bit or 16-bit type): then no sample of it differs, and the sample by
// sample count below, slow in this unoptimised file, has nothing to find.
inline bool sameChannelBytes(const PixelPlane& a, const PixelPlane& b, Channel c, const RectT<int>& r)
{
    const DataChannel* x = a.channelReadOnly(c);
    const DataChannel* y = b.channelReadOnly(c);
    if (!x || !y || x->type() != y->type() || (x->type() != ctUInt8 && x->type() != ctUInt16))
        return false;
    const size_t es = static_cast<size_t>(x->elementSize());
    std::vector<unsigned char> bx(static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) * es);
    std::vector<unsigned char> by(bx.size());
    getData(*x, r, bx.data(), static_cast<unsigned>(static_cast<size_t>(r.width()) * es));
    getData(*y, r, by.data(), static_cast<unsigned>(static_cast<size_t>(r.width()) * es));
    return bx == by;
}

// Number of samples of the channels that differ by more than tolerance.
inline int differences(const PixelPlane& a, const PixelPlane& b, const ChannelSet& chans, int tolerance = 0)
{
    int n = 0;
    const RectT<int> r(a.size);
    for (Channel c : chans) {
        if (sameChannelBytes(a, b, c, r))
            continue;
        const std::vector<int> x = samples(a, c, r), y = samples(b, c, r);
        if (x.size() != y.size())
            return -1;
        for (size_t i = 0; i < x.size(); ++i)
            n += std::abs(x[i] - y[i]) > tolerance;
    }
    return n;
}

// As differences, but colours count only where the alpha of a is not 0: under a
// zero alpha nothing shows, and the layer combiner and the compositor may leave
// different colours there.
inline int visibleDifferences(const PixelPlane& a, const PixelPlane& b, const ChannelSet& chans, int tolerance = 0)
{
    const RectT<int> r(a.size);
    const std::vector<int> alpha = samples(a, Channel::Alpha, r);
    int n = 0;
    for (Channel c : chans) {
        if (sameChannelBytes(a, b, c, r))
            continue;
        const std::vector<int> x = samples(a, c, r), y = samples(b, c, r);
        if (x.size() != y.size())
            return -1;
        const bool colour = c != Channel::Alpha && !alpha.empty();
        for (size_t i = 0; i < x.size(); ++i)
            n += (!colour || alpha[i] != 0) && std::abs(x[i] - y[i]) > tolerance;
    }
    return n;
}

// Processes events until pred holds (each wait is bounded by a timer as a
// safety net, not as synchronisation).
inline bool waitUntil(const std::function<bool()>& pred, int maxMs = 20000)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(maxMs);
    while (!pred() && guard.isActive())
        loop.processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

} // namespace OmbriTest
