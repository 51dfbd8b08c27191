#include "tarn_writer/text_fonts.h"

namespace zentrav {} // namespace zentrav
