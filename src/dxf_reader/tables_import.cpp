#include "dxf_reader/tables_import.h"

namespace zentrav {} // namespace zentrav
