#include "document/LayerCombiner.h"

namespace Ombri {
namespace Document {

LayerCombiner::LayerCombiner(int mode, float opacity) : m_mode(mode), m_opacity(opacity)
{
    setObjectName(QStringLiteral("LayerCombiner"));
}

LayerCombiner::LayerCombiner(const LayerCombiner& o) : Scriptable(o), m_mode(o.m_mode), m_opacity(o.m_opacity) {}

} // namespace Document
} // namespace Ombri
