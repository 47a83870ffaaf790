#pragma once
// The dialog's volume watcher: mount points under the removable-media roots,
// reported with volumeMounted(path) and volumeUnmounted().

#include "platform/MountWatcher.h"

namespace Ombri {
namespace Document {
namespace FileFormat {

using MountWatcher = Platform::MountWatcher;

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
