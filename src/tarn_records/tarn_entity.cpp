#include "tarn_records/tarn_entity.h"

namespace zentrav {

void clearTarnEntity(TarnEntity& entity) {
    // Each of the record's 22 fields is reset below: a field added to
    // TarnEntity stops this binding from compiling until it is reset too.
    [[maybe_unused]] const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
                                  f16, f17, f18, f19, f20, f21, f22] = entity;
    // The values of one fresh record: the numbers copied, the strings set in
    // place so that they keep their buffers, and no record made and
    // destroyed for each statement.
    static const TarnEntity FRESH{};
    entity.layerName = FRESH.layerName;
    entity.lineTypeName.clear();
    entity.view = FRESH.view;
    entity.viewIndex = FRESH.viewIndex;
    entity.colour = FRESH.colour;
    entity.level = FRESH.level;
    entity.lineType = FRESH.lineType;
    entity.groupNumber = FRESH.groupNumber;
    entity.memberNumber = FRESH.memberNumber;
    entity.pen = FRESH.pen;
    entity.lineWidth = FRESH.lineWidth;
    entity.x = FRESH.x;
    entity.y = FRESH.y;
    entity.z = FRESH.z;
    entity.w = FRESH.w;
    entity.n = FRESH.n;
    for (std::string& line : entity.text) {
        line.clear();
    }
    entity.code = FRESH.code;
    entity.count = FRESH.count;
    entity.typeCode.clear();
    entity.arrayName.clear();
    entity.flag = FRESH.flag;
}

} // namespace zentrav
