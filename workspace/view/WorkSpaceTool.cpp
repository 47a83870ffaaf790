#include "workspace/view/WorkSpaceTool.h"

namespace Ombri {
namespace Document {

WorkSpaceTool::~WorkSpaceTool() = default;

} // namespace Document
} // namespace Ombri
