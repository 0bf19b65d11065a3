#include "missions/JsonDataController.h"

#include "missions/Mission_Data_Manager.h"
#include "platform/Scene.h"

namespace tw {

namespace {
// Where a field the game scene does not read is copied to: nowhere.
struct NotRead {
    template <class T>
    NotRead& operator=(const T&) {
        return *this;
    }
};
}  // namespace

void JsonDataController::onLoad() {
    if (fixed_) {
        static_cast<MissionFields&>(*this) = *fixed_;
        return;
    }
    Mission_Data_Manager reader(catalogue_, scene().store(), scene().diag());
    reader.data_retriver_Function();
    // Each field the game scene reads, under its name here; `none` takes those it does not.
    [[maybe_unused]] NotRead none;
#define TW_CONFIGURE_FIELD(type, key, member, config) config = reader.member;
    TW_MISSION_FIELDS(TW_CONFIGURE_FIELD)
#undef TW_CONFIGURE_FIELD
}

}  // namespace tw
