/*
 * Resets a record to its defaults, so no earlier statement's values linger.
 */
#include "tarn_reader/tarn_entity.h"

namespace zentrav {

void clearTarnEntity(TarnEntity& entity) {
    entity = TarnEntity{};
}

} // namespace zentrav
