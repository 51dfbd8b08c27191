#include "tarn_writer/remarks.h"

namespace zentrav {} // namespace zentrav
