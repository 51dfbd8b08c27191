#pragma once
// Field reading shared by the readers of the TARN statements that define
// or use arrays, views, splines and leaders: a 16-bit integer field, a real
// field with its read status, the attribute tail that ends an entity
// statement, and the upper-casing of the letters a to z.

#include "common/readers.h"
#include "platform/source_text.h"
#include "tarn_records/tarn_entity.h"

#include <cstdint>

namespace zentrav::statement_fields {

// Only the letters a to z change: other bytes are code page 437 text.
inline char upperCase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// An integer field; -1 when it is missing or bad (readInteger keeps to the
// signed 16-bit range).
inline std::int16_t readShort(SourceText& source) {
    return static_cast<std::int16_t>(readInteger(source));
}

// A real field into target (0 when missing or bad); its read status into
// status when one is given.
inline void readRealInto(SourceText& source, Float48& target, std::int16_t* status = nullptr) {
    const RealField field = readReal(source);
    target = field.value;
    if (status != nullptr) {
        *status = static_cast<std::int16_t>(field.status);
    }
}

// colour, level, line type, group, member and pen: the tail that every
// statement of these readers ends with (the line width follows where a
// statement has one).
inline void readAttributeTail(SourceText& source, TarnEntity& entity) {
    entity.colour = readShort(source);
    entity.level = readShort(source);
    entity.lineType = readShort(source);
    entity.groupNumber = readShort(source);
    entity.memberNumber = readShort(source);
    entity.pen = readShort(source);
}

} // namespace zentrav::statement_fields
