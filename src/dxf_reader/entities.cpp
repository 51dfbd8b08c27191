#include "dxf_reader/entities.h"

namespace zentrav {} // namespace zentrav
