#include "dxf_reader/dxf_to_tarn.h"

namespace zentrav {} // namespace zentrav
