#include "tarn_records/tarn_entity.h"

namespace zentrav {

void clearTarnEntity(TarnEntity& entity) {
    // Each of the record's 22 fields is reset below: a field added to
    // TarnEntity stops this binding from compiling until it is reset too.
    [[maybe_unused]] const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
                                  f16, f17, f18, f19, f20, f21, f22] = entity;
    // The values of a fresh record (TarnEntity{}) set in place: the numbers
    // stored as constants (the reals and the integers of x to n are all
    // zero), the strings emptied so that they keep their buffers, the layer
    // name "0" put in without a call, the line type named by none.
    entity.layerName.clear();
    entity.layerName.push_back('0');
    entity.lineTypeName = {};
    entity.view = 1;
    entity.viewIndex = 0;
    entity.colour = 0;
    entity.level = 0;
    entity.lineType = 0;
    entity.groupNumber = 0;
    entity.memberNumber = 0;
    entity.pen = 1;
    entity.lineWidth = 1;
    entity.x = {};
    entity.y = {};
    entity.z = {};
    entity.w = {};
    entity.n = {};
    // Only text statements fill text lines: the lines are looked at all at
    // once and emptied only when one of them holds something.
    std::size_t textLength = 0;
    for (const std::string& line : entity.text) {
        textLength |= line.size();
    }
    if (textLength != 0) {
        for (std::string& line : entity.text) {
            line.clear();
        }
    }
    entity.code = CODE_NONE;
    entity.count = 0;
    entity.typeCode.clear();
    entity.arrayName.clear();
    entity.flag = true;
}

} // namespace zentrav
