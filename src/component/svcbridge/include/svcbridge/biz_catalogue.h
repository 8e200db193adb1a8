#pragma once

// The business-notice catalogue as the notification centre keeps it: each SDK record becomes a
// new record of the centre's store, field by field, through one field table per record kind.

#include <parlo/types/notice.h>

#include "interface/containers.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"

namespace qel::pub {

// A new record of the centre (the caller's one reference) holding the SDK record's fields, or
// null, with the kind's "... is null!" line, when the centre made none.
data::IBizGroupInfo* SaveBizGroup(glb::inotice_center_mgr& centre, const parlo::types::BizGroup& group);
data::IBizTypeInfo* SaveBizType(glb::inotice_center_mgr& centre, const parlo::types::BizType& type);
data::IEventTemplateInfo* SaveBizEventTemplate(glb::inotice_center_mgr& centre,
                                               const parlo::types::EventTemplate& eventTemplate);
data::IBizTemplateInfo* SaveBizBizTemplate(glb::inotice_center_mgr& centre,
                                           const parlo::types::BizTemplate& bizTemplate);

}  // namespace qel::pub
