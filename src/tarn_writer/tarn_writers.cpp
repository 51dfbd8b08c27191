#include "tarn_writer/tarn_writers.h"

namespace zentrav {} // namespace zentrav
