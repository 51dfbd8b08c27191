#include "dxf_reader/dxf_groups.h"

namespace zentrav {} // namespace zentrav
