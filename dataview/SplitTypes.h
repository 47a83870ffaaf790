#pragma once
// The split vocabulary of the image window: how the processed ("After",
// master) and unprocessed ("Before", slave) views are arranged.

namespace Ombri {
namespace DataView {

// 0 one view; 1 tabs; 2 one picture divided by a line; 3 two views side by side.
enum eSplitMode : int { SplitSingle = 0, SplitTabbed = 1, SplitDivided = 2, SplitSideBySide = 3 };
// 0 left and right of a vertical divider, 1 above and below a horizontal one.
enum eSplitDirection : int { SplitHorizontal = 0, SplitVertical = 1 };
// 0 the master (processed image), 1 the slave (unprocessed image), 2 none.
enum eSplitIndex : int { MasterIndex = 0, SlaveIndex = 1, NoIndex = 2 };
// Which viewport signals wait for a synchronisation (a flag set).
enum eSyncVpSignals : int { SyncBaseImage = 1, SyncZoomed = 2, SyncMoved = 4, SyncResized = 8 };

} // namespace DataView
} // namespace Ombri
