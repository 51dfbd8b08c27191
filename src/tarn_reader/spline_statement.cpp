// The SPLINE statement reader. It lives apart from the other statement
// readers because it is the one that asks the dialog's spline question.

#include "dxf_writer/translation.h"
#include "shell/messages.h"
#include "tarn_reader/arrays.h"
#include "tarn_reader/entity_parser.h"
#include "tarn_reader/spline_question.h"
#include "tarn_reader/statement_fields.h"
#include "tarn_reader/statements.h"

#include <string>

namespace zentrav {

namespace {

using namespace statement_fields;

constexpr std::size_t MAX_TYPE_CODE = 4; // characters kept of a spline type code

// The spline type code: the first character that is not a blank and the
// ones after it up to a "," or the end of the line; the first is always
// taken, even a ",". Returns how many characters were read; at most 4 are
// kept.
std::size_t readTypeCode(SourceText& source, std::string& typeCode) {
    typeCode.clear();
    char character = ' ';
    while (character == ' ' && !source.eoln()) {
        character = upperCase(source.read());
    }
    if (character == ' ') {
        return 0; // the line ended first
    }
    std::size_t counted = 0;
    for (;;) {
        if (typeCode.size() < MAX_TYPE_CODE) {
            typeCode.push_back(character);
        }
        ++counted;
        if (source.eoln()) {
            break;
        }
        character = upperCase(source.read());
        if (character == ',') {
            break;
        }
    }
    return counted;
}

// P (node points) or C (cubic spans), then 3 (world) or 2 (a view's plane).
bool isSplineTypeCode(const std::string& typeCode, std::size_t counted) {
    return counted <= MAX_TYPE_CODE && typeCode.size() >= 2 &&
           (typeCode[0] == 'P' || typeCode[0] == 'C') && (typeCode[1] == '2' || typeCode[1] == '3');
}

} // namespace

void readSplineStatement(TarnToDxfTranslation& translation, TarnEntity& entity) {
    // The question comes up while the first pass reads the first SPLINE.
    if (translation.options.splineSegments == 0) {
        askSplineSegments(translation);
    }
    SourceText& source = translation.shell.sourceText;
    const std::size_t counted = readTypeCode(source, entity.typeCode);
    if (!isSplineTypeCode(entity.typeCode, counted)) {
        reportMessage(translation.shell, 8, " ", " ");
        entity.typeCode = "C3";
    }
    entity.flag = entity.typeCode[0] != 'C';
    readArrayNameField(translation, entity.arrayName, CODE_SPLINE);
    entity.count = readShort(source);
    if (entity.typeCode[1] == '2') {
        readRealInto(source, entity.w[1]); // depth in the view
        entity.view = readShort(source);
    }
    readAttributeTail(source, entity);
    entity.lineWidth = readShort(source);
    normaliseAttributes(translation, entity);
    source.skipLine();
}

} // namespace zentrav
