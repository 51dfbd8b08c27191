#pragma once
// The ENTITIES section of a DXF drawing into TARN statements: each entity
// read into the record, prepared (elevation, extrusion, corner order) and
// written, with thickness as edges and a top; polylines and polygon meshes
// (polylines.h) written as lines, arcs and faces in their group; GROUP
// lines for inserts and polylines up to the group limit, and the entity
// count on the status line.

#include "dxf_reader/modern_entities.h"
#include "dxf_records/dxf_entity_record.h"

#include <array>
#include <cstdint>
#include <string>

namespace zentrav {

struct DxfToTarnTranslation;
class SourceText;

// An entity's name line as the section decodes it: the name in its compare
// form (readLongName), its later-release kind and its classic kind
// (entityKindOfName; KIND_NONE for a later-release name).
struct EntityName {
    std::string name;
    ModernKind modern = ModernKind::None;
    DxfEntityKind kind = KIND_NONE;
};

// The names a section has decoded, each keyed on the exact bytes of its
// line (up to KEY_BYTES of them): a drawing names a few kinds over and
// over, and each line is put in its compare form and decoded once. A line
// that is longer, or that the source's buffer does not hold to its end, is
// decoded as it comes.
class EntityNames {
public:
    static constexpr std::size_t KEY_BYTES = 16;
    static constexpr std::size_t SLOTS = 32; // a power of two

    // Reads the name line (the code 0 before it read) and gives its
    // decoding, kept here until the next call.
    const EntityName& take(SourceText& source);

private:
    struct Key {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t length = 0; // 0: an empty slot
        bool operator==(const Key&) const = default;
    };
    struct Slot {
        Key key{};
        EntityName decoded{};
    };
    std::array<Slot, SLOTS> slots_{};
    EntityName uncommon_{}; // a line decoded without a slot
};

// Reads from the "0" before the first entity up to and including ENDSEC
// (or until the source ends); shell.entityCount counts the entities read.
void translateEntities(DxfToTarnTranslation& translation);
// The edges (lines, or a copy raised by the thickness) of an entity just
// written, when it has a thickness and the option keeps it: LINE and 3DLINE
// three lines, POINT a line and the raised point, CIRCLE and ARC vertical
// lines along the curve and the raised curve, TRACE, SOLID and 3DFACE a
// vertical line per corner and the raised face. Other kinds: nothing.
void addThickness(DxfToTarnTranslation& translation, const DxfEntityRecord& record, int group);

} // namespace zentrav
