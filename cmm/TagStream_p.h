#pragma once
// Reading and writing helpers shared by the tag readers and writers of the
// profile code. Internal to cmm/.
//
// Every tag reader works on hostile data: a count read from a tag is compared
// with what remains of the tag (BytesRemaining) before anything is allocated
// for it, and a block that arrives short is zero-filled.

#include <cstdint>

#include <QDataStream>

#include "cmm/IccSignatures.h"

namespace Ombri {
namespace CMM {

// Sets the stream status to corrupt data, whatever it was.
void MarkCorrupt(QDataStream& stream);

// Bytes left on the stream's device after its position; a device whose size is
// not known (sequential) reports the largest number.
int64_t BytesRemaining(const QDataStream& stream);

// Reads `count` bytes into `dst`; the bytes that do not arrive are set to zero.
// True when all arrived (otherwise the stream status is ReadPastEnd).
bool ReadBlock(QDataStream& stream, void* dst, int64_t count);

// Moves the device to `position`; false when the position is outside the device
// (a position equal to the size is allowed: nothing is left to read there).
bool SeekTo(QDataStream& stream, int64_t position);

// Current position of the stream's device (0 without a device).
int64_t DevicePos(const QDataStream& stream);

// The common start of a typed tag: type signature and 4 reserved bytes.
// A type of 0 logs "Bad icTagBase\n" (status corrupt); a stream failure fails
// silently. True when `type` holds the type read.
bool ReadTagBase(QDataStream& stream, icTagTypeSignature& type);

// Logs "Bad tag signature %x found\n" and marks the stream corrupt.
void ReportBadTagType(QDataStream& stream, icTagTypeSignature type);

// Writes the type signature and 4 zero bytes; true when the stream is still OK.
bool WriteTagBase(QDataStream& stream, icTagTypeSignature type);

// Writes raw bytes; true when all were written (else the status is WriteFailed).
bool WriteBlock(QDataStream& stream, const void* src, int64_t count);

} // namespace CMM
} // namespace Ombri
