// The mode list of the blending panel: LayerCombiner::ModesToComboBox.

#include <QComboBox>
#include <QIcon>
#include <QVariant>

#include "document/LayerCombiner.h"

namespace Ombri {
namespace Document {

namespace {

// insertItem stores its user data under Qt::UserRole, so the mode number has to be looked up under
// that same role; indexOfMode and currentData depend on it.
constexpr int kModeRole = Qt::UserRole;
constexpr int kHintRole = Qt::UserRole + 1;
const char kTypeTag[] = "typeTag";

void insertMode(QComboBox* box, int index, LayerCombiner::eMode mode)
{
    box->insertItem(index, QIcon(), LayerCombiner::ModeName(mode), QVariant(static_cast<int>(mode)));
    box->setItemData(index, LayerCombiner::ModeHint(mode), kHintRole);
}

void appendModes(QComboBox* box, std::initializer_list<LayerCombiner::eMode> modes)
{
    for (LayerCombiner::eMode m : modes)
        insertMode(box, box->count(), m);
}

void appendSeparator(QComboBox* box) { box->insertSeparator(box->count()); }

// Gives -1 when the mode has no entry; the selecting callers turn that into entry 0 with std::max.
int indexOfMode(const QComboBox* box, LayerCombiner::eMode mode)
{
    return box->findData(QVariant(static_cast<int>(mode)), kModeRole);
}

} // namespace

void LayerCombiner::ModesToComboBox(QComboBox* box, bool withPassThrough, eMode current)
{
    ModesToComboBox(box, withPassThrough, false, current);
}

// Remembers the flags of the last call in a property on the box, so that a later call with other
// flags edits just the entries that differ. A box that is empty or has no tag yet is filled from
// scratch.
void LayerCombiner::ModesToComboBox(QComboBox* box, bool withPassThrough, bool withoutDissolve, eMode current)
{
    if (!box)
        return;
    // The leading 1 keeps the tag from being 0, which is what an unset property reads as. With
    // pass-through and without Dissolve the tag is 1 + 2 + 4 = 7.
    const int tag = 1 + (withPassThrough ? 2 : 0) + (withoutDissolve ? 4 : 0);
    const int oldTag = box->property(kTypeTag).toInt();

    if (oldTag == tag && box->count() > 0) {
        // The list already fits, so at most the selection moves.
        if (box->currentData(kModeRole).toInt() != static_cast<int>(current))
            box->setCurrentIndex(std::max(0, indexOfMode(box, current)));
        return;
    }

    const bool wasBlocked = box->blockSignals(true);
    if (oldTag == 0 || box->count() == 0) {
        box->clear();
        if (withPassThrough) {
            appendModes(box, {PassThrough});
            appendSeparator(box);
        }
        appendModes(box, {Normal});
        if (!withoutDissolve)
            appendModes(box, {Dissolve});
        appendSeparator(box);
        appendModes(box, {Darken, Multiply, ColorBurn});
        appendSeparator(box);
        appendModes(box, {Lighten, Screen, ColorDodge, LinearDodge});
        appendSeparator(box);
        appendModes(box, {Overlay, SoftLight, HardLight});
        appendSeparator(box);
        appendModes(box, {Difference, Exclusion, Subtract, Divide});
    } else {
        if (!withPassThrough && (oldTag & 2)) {
            // The first removal takes PassThrough, the second the separator that has moved up to
            // index 0.
            box->removeItem(0);
            box->removeItem(0);
        } else if (withPassThrough && !(oldTag & 2)) {
            insertMode(box, 0, PassThrough);
            box->insertSeparator(1);
        }
        if (!withoutDissolve && (oldTag & 4)) {
            // Looked up after the pass-through step, which may have shifted Normal by two entries.
            insertMode(box, indexOfMode(box, Normal) + 1, Dissolve);
        } else if (withoutDissolve && !(oldTag & 4)) {
            const int dissolve = indexOfMode(box, Dissolve);
            if (dissolve >= 0)
                box->removeItem(dissolve);
        }
    }
    box->setProperty(kTypeTag, tag);
    box->setMaxVisibleItems(box->count());
    box->blockSignals(wasBlocked);
    // Set after the signals are restored, so that listeners hear at most one index change for the
    // whole update.
    box->setCurrentIndex(std::max(0, indexOfMode(box, current)));
}

} // namespace Document
} // namespace Ombri
