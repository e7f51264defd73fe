#pragma once
// The layout of a binary property list ("bplist00"), shared by its reader and its writer.
//
//   marker    an object's first byte: the high nibble is its type, the low nibble its size or count
//             (CountFollows: the count follows as an integer object)
//   trailer   the file's last 32 bytes: unused bytes, the width of an offset, the width of a reference,
//             then the object count, the top object and the position of the offset table, 8 bytes each

#include <cstddef>
#include <string_view>

namespace tavrine::bplist {

inline constexpr std::string_view Magic = "bplist00";

enum Marker : unsigned {
    SimpleType = 0x0, // FalseMarker and TrueMarker
    IntegerType = 0x1,
    RealType = 0x2,
    DateType = 0x3,
    DataType = 0x4,
    AsciiType = 0x5,
    Utf16Type = 0x6,
    UidType = 0x8,
    ArrayType = 0xA,
    DictType = 0xD,
};

inline constexpr unsigned FalseMarker = 0x08;
inline constexpr unsigned TrueMarker = 0x09;
inline constexpr unsigned CountFollows = 0xF;

inline constexpr size_t TrailerSize = 32;
inline constexpr size_t TrailerUnused = 6; // the last of them the sort version, 0
inline constexpr size_t TrailerOffsetWidth = TrailerUnused;
inline constexpr size_t TrailerRefWidth = 7;
inline constexpr size_t TrailerObjectCount = 8;
inline constexpr size_t TrailerTopObject = 16;
inline constexpr size_t TrailerTableOffset = 24;

} // namespace tavrine::bplist
