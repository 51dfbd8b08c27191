#include "dxf_reader/entity_record.h"

namespace zentrav {} // namespace zentrav
