#include "dxf_reader/blocks.h"

#include "dxf_reader/dxf_groups.h"
#include "tarn_writer/translation.h"

#include <string>

namespace zentrav {

void translateBlocks(DxfToTarnTranslation& translation) {
    SourceText& source = translation.shell.sourceText;
    while (!sourceHasEnded(translation, "ENDSEC")) {
        if (readGroupCode(source) != 0) {
            skipValue(source);
        } else if (readName(source) == "ENDSEC") {
            return;
        }
    }
}

} // namespace zentrav
