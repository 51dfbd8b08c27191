#include "tarn_records/tarn_entity.h"

namespace zentrav {

void clearTarnEntity(TarnEntity& entity) {
    entity = TarnEntity{};
}

} // namespace zentrav
