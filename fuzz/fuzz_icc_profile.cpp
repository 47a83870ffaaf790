// An ICC profile from a memory block, as the image formats hand over embedded
// profiles. Loading must never crash or read out of bounds. A profile that loads
// must save; what it saves must load again with the same tags; and from then on
// saving and loading must be stable (the second and third saves are equal).
// The LUTs and curves of a loaded profile are evaluated, so that hostile tables
// also reach the evaluators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include "cmm/Tag2ClassAction.h"
#include "cmm/cGammaTable.h"
#include "cmm/cLUT.h"
#include "cmm/cProfile.h"
#include "datastorage/core/SmartPtr.h"

using Ombri::SmartPtr;
using namespace Ombri::CMM;

namespace {

void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

QByteArray saved(const cProfile& p)
{
    QBuffer buffer;
    if (!p.Save(buffer))
        return QByteArray();
    return buffer.data();
}

SmartPtr<cProfile> load(const QByteArray& bytes)
{
    SmartPtr<cProfile> p(new cProfile);
    if (!p->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())))
        return SmartPtr<cProfile>();
    return p;
}

void exercise(const cProfile& p)
{
    static const uint16_t probes[][4] = {
        {0, 0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0x8000, 0x1234, 0xFEDC, 0x7FFF}, {1, 0xFFFE, 0x8001, 3}};
    for (const auto& entry : p.tags) {
        switch (TagKindOf(entry.first)) {
        case TagKindLUT: {
            const auto* lut = static_cast<const cLUT*>(entry.second);
            if (!lut->IsComplete())
                std::abort();
            for (const auto& probe : probes) {
                uint16_t in[16] = {};
                uint16_t out[16] = {};
                for (int i = 0; i < 16; ++i)
                    in[i] = probe[i % 4];
                lut->Eval(in, out);
            }
            break;
        }
        case TagKindCurve: {
            const auto* curve = static_cast<const cGammaTable*>(entry.second);
            for (const auto& probe : probes)
                (void)curve->Eval(probe[2]);
            break;
        }
        default:
            break;
        }
    }
    for (int direction = 0; direction < 3; ++direction)
        for (int intent = 0; intent < 4; ++intent)
            (void)p.IsIntentSupported(static_cast<icRenderingIntent>(intent), static_cast<eUsedDirection>(direction));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler(quietHandler);
        return true;
    }();
    (void)quiet;

    SmartPtr<cProfile> first(new cProfile);
    if (!first->Load(data, static_cast<unsigned long>(size)))
        return 0;
    exercise(*first);

    const QByteArray save1 = saved(*first);
    if (save1.isEmpty())
        std::abort();
    SmartPtr<cProfile> second = load(save1);
    if (!second)
        std::abort();
    if (second->tags.size() != first->tags.size())
        std::abort();
    for (auto a = first->tags.begin(), b = second->tags.begin(); a != first->tags.end(); ++a, ++b)
        if (a->first != b->first)
            std::abort();
    if (second->colorSpace != first->colorSpace || second->pcs != first->pcs || second->version != first->version
        || second->deviceClass != first->deviceClass || second->renderingIntent != first->renderingIntent)
        std::abort();
    exercise(*second);

    const QByteArray save2 = saved(*second);
    SmartPtr<cProfile> third = load(save2);
    if (save2.isEmpty() || !third)
        std::abort();
    if (saved(*third) != save2)
        std::abort();
    return 0;
}
