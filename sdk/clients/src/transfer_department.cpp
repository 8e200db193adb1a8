#include "parlo_clients/enter_department_commands.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::TransferDepartment>;

void enter::rows::TransferDepartment::fill(Record& record, const Reply& reply) {
    record.deptId = common::Utils::toUnicode(reply.deptId);
}

}  // namespace parlo::service
