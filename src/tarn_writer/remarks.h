#pragma once
// The REM lines that mark a DXF drawing's inserts, blocks, polylines and
// meshes in the TARN file when the remarks option is on, and the names of
// the block files that hold the entities of each DXF block while the
// drawing is translated.

#include <string>
#include <string_view>

namespace zentrav {

struct DxfToTarnTranslation;

// Remark kinds (the number is written by kinds 1 to 3).
constexpr int REMARK_DIMENSION_GROUP = 1; // REM    GROUP "DIM#_n", n, 255
constexpr int REMARK_BEGIN_BLOCK = 2;     // REM    Begin Block n of Insert.
constexpr int REMARK_END_BLOCK = 3;       // REM    End   Block n
constexpr int REMARK_BEGIN_BLOCK_POLYLINE = 4;
constexpr int REMARK_END_BLOCK_POLYLINE = 5;
constexpr int REMARK_BEGIN_MESH = 6;
constexpr int REMARK_BEGIN_3D_POLYLINE = 7;
constexpr int REMARK_BEGIN_2D_POLYLINE = 8;
constexpr int REMARK_END_POLYLINE = 9;

// One REM line of the kind when remarks are on; nothing otherwise or for an
// unknown kind. name is accepted and not used.
void writeRemark(DxfToTarnTranslation& translation, int kind, int number, std::string_view name);

// The file name of a block's file, without a directory: blanks removed,
// "*" as "Z" and letters upper-cased (names differing only in case share a
// file, as on DOS: Mesh gives MESH.BLK); a name of more than 8 characters folded into "Q" and seven
// characters (five letters for its five parts, a letter or "_" for the rest
// after them, the length as a letter, or "9" beyond 34 characters); then
// ".BLK". DOOR gives DOOR.BLK, *X12 ZX12.BLK, LONGBLOCKNAME QITRMFZE.BLK.
// Two long names may give the same file name.
std::string blockFileStem(std::string_view blockName);
// The block file's name in the translation's work directory, made on the
// first call (FatalIoError when it cannot be made); characters that could
// leave the directory become "_".
std::string blockFileName(DxfToTarnTranslation& translation, std::string_view blockName);

} // namespace zentrav
