#pragma once
// Stand-ins for the two translators while this build does not contain them:
// each says so in the lower left window, waits for a key, closes the
// drawing and the empty target file, deletes that target and returns as an
// incomplete translation (entityCount -1), so no summary is shown and no
// file is left that looks like a translation.

#include "shell/shell_state.h"

#include <string_view>

namespace zentrav {

constexpr std::string_view TARN_TO_DXF_UNAVAILABLE =
    "TARN to DXF translation is not available in this build.";
constexpr std::string_view DXF_TO_TARN_UNAVAILABLE =
    "DXF to TARN translation is not available in this build.";

// Shows notice in window 3, waits for a key, and undoes the job's files.
void reportTranslationUnavailable(ShellState& shell, std::string_view notice);

Translators makeUnavailableTranslators();

} // namespace zentrav
