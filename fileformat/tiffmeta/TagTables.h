#pragma once
// The tag dictionaries of TIFF-style directories: the four writer tables that
// map a node name back to its tag number, field type and count, and the reading
// dictionaries that name the tags of the main, EXIF and interoperability
// directories, of the GPS directory, of the program's private layer directory
// and the IPTC datasets. All of them are constant after static initialisation
// and may be read from any thread.

#include <cstdint>

#include <QByteArray>

namespace Ombri {
namespace Document {
namespace FileFormat {

// TIFF 6.0 field types, 13 IFD, and the program's own date-time type, which is
// held as a QDateTime and written as 20 ASCII characters "yyyy:MM:dd HH:mm:ss".
enum TiffFieldType : int {
    TIFF_NOTYPE = 0,
    TIFF_BYTE = 1,
    TIFF_ASCII = 2,
    TIFF_SHORT = 3,
    TIFF_LONG = 4,
    TIFF_RATIONAL = 5,
    TIFF_SBYTE = 6,
    TIFF_UNDEFINED = 7,
    TIFF_SSHORT = 8,
    TIFF_SLONG = 9,
    TIFF_SRATIONAL = 10,
    TIFF_FLOAT = 11,
    TIFF_DOUBLE = 12,
    TIFF_IFD = 13,
    TIFF_DATETIME = 14,
};

// Bits of TAG::types: bit n allows field type n.
enum : uint32_t {
    T_BYTE = 1u << TIFF_BYTE,
    T_ASCII = 1u << TIFF_ASCII,
    T_SHORT = 1u << TIFF_SHORT,
    T_LONG = 1u << TIFF_LONG,
    T_RATIONAL = 1u << TIFF_RATIONAL,
    T_SBYTE = 1u << TIFF_SBYTE,
    T_UNDEFINED = 1u << TIFF_UNDEFINED,
    T_SSHORT = 1u << TIFF_SSHORT,
    T_SLONG = 1u << TIFF_SLONG,
    T_SRATIONAL = 1u << TIFF_SRATIONAL,
    T_FLOAT = 1u << TIFF_FLOAT,
    T_DOUBLE = 1u << TIFF_DOUBLE,
    T_IFD = 1u << TIFF_IFD,
    T_TIFF_DATETIME = 1u << TIFF_DATETIME,
};

// One row of a writer table.
struct TAG {
    uint16_t tag;
    uint32_t types;  // allowed field types, one type or two neighbours
    uint32_t count;  // values of the entry; 0: any number
    QByteArray name;
};

// The writer tables, searched row by row for the first equal name (the order is
// the search order, not the tag order). The EXIF table carries, after the rows
// of the classic table, the tags that cameras write today.
extern const TAG IFDtags[];
extern const unsigned IFDtagsCount;  // 56
extern const TAG EXIFtags[];
extern const unsigned EXIFtagsCount;  // 49 + 16
extern const TAG InteroperabilityIFDtags[];
extern const unsigned InteroperabilityIFDtagsCount;  // 5
extern const TAG GPStags[];
extern const unsigned GPStagsCount;  // 32

// Reading names: the name of a tag, or null when the dictionary has none.
const char* TiffTagName(unsigned tag);    // main, EXIF, interoperability (346 tags)
const char* GPSTagName(unsigned tag);     // GPS directory (0 to 31)
const char* OmbriTagName(unsigned tag);   // private layer directory (24 tags)
// IPTC datasets by identifier (record << 16) | dataset; null when unknown.
const char* IPTCDatasetName(unsigned id);

// The identifier of an IPTC dataset name; false for names outside the
// dictionary and for "CodeCharacterSet" (which the writer handles itself).
// "SubLocation" gives 2:92. Exact and case-sensitive.
bool IPTCIdForName(const QByteArray& name, unsigned& id);

// "Unknown (" + number + ")": the name of a number that no dictionary knows.
QByteArray UnknownTagName(unsigned number);

} // namespace FileFormat
} // namespace Document
} // namespace Ombri
