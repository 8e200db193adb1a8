#include "interface/idll.h"

namespace qel::kx {

void idll::on_unregist() {}

bool idll::on_regist(regist_info*, regist_out*) {
    return true;
}

int32_t idll::on_message(intptr_t, intptr_t, intptr_t) {
    return -1;
}

int32_t idll::on_post(void*, intptr_t) {
    return -1;
}

void idll::reserved_1(int32_t, int32_t) {}

bool idll::reserved_2(int32_t, int32_t, int32_t, int32_t) {
    return true;
}

int32_t idll::reserved_3(int32_t) {
    return 0;
}

int32_t idll::on_event(int32_t, int32_t, intptr_t, intptr_t, event_param*) {
    return 0;
}

}  // namespace qel::kx
