#include "parlo_clients/notification.h"

#include "parlo_schema_convert/schema_convertor.h"

// The payloads are converted whatever the code: a reply without one gives the default record or
// an empty list.
namespace parlo::service {

using common::SchemaConvertor;

void notification::rows::GetBizGroup::fill(Record& record, const Reply& reply) {
    record.bizGroup = SchemaConvertor::From(reply.bizGroup);
}

void notification::rows::GetBizGroups::fill(Record& record, const Reply& reply) {
    record.bizGroups = SchemaConvertor::From(reply.bizGroups);
}

void notification::rows::GetBizType::fill(Record& record, const Reply& reply) {
    record.bizType = SchemaConvertor::From(reply.bizType);
}

void notification::rows::GetBizTypes::fill(Record& record, const Reply& reply) {
    record.bizTypes = SchemaConvertor::From(reply.bizTypes);
}

void notification::rows::GetBizTypesByGroup::fill(Record& record, const Reply& reply) {
    record.bizTypes = SchemaConvertor::From(reply.bizTypes);
}

void notification::rows::GetBizTemplate::fill(Record& record, const Reply& reply) {
    record.bizTemplate = SchemaConvertor::From(reply.bizTemplate);
}

void notification::rows::GetBizTemplates::fill(Record& record, const Reply& reply) {
    record.bizTemplates = SchemaConvertor::From(reply.bizTemplates);
}

void notification::rows::GetEventTemplate::fill(Record& record, const Reply& reply) {
    record.eventTemplate = SchemaConvertor::From(reply.eventTemplate);
}

void notification::rows::GetEventTemplates::fill(Record& record, const Reply& reply) {
    record.eventTemplates = SchemaConvertor::From(reply.eventTemplates);
}

void notification::rows::GetGroupNoticeSetsResult::fill(Record& record, const Reply& reply) {
    record.groupNoticeActionSets = SchemaConvertor::From(reply.groupNoticeActionSets);
}

void notification::rows::GetNotifications::fill(Record& record, const Reply& reply) {
    record.bizGroups = SchemaConvertor::From(reply.bizGroups);
    record.bizTypes = SchemaConvertor::From(reply.bizTypes);
    record.eventTemplates = SchemaConvertor::From(reply.eventTemplates);
    record.bizTemplates = SchemaConvertor::From(reply.bizTemplates);
}

template class ServiceRequest<notification::rows::GetBizGroup>;
template class ServiceRequest<notification::rows::GetBizGroups>;
template class ServiceRequest<notification::rows::GetBizType>;
template class ServiceRequest<notification::rows::GetBizTypes>;
template class ServiceRequest<notification::rows::GetBizTypesByGroup>;
template class ServiceRequest<notification::rows::GetBizTemplate>;
template class ServiceRequest<notification::rows::GetBizTemplates>;
template class ServiceRequest<notification::rows::GetEventTemplate>;
template class ServiceRequest<notification::rows::GetEventTemplates>;
template class ServiceRequest<notification::rows::GetGroupNoticeSetsResult>;
template class ServiceRequest<notification::rows::UpdateJoinGroupNotificationStatus>;
template class ServiceRequest<notification::rows::UpdateLeaveGroupNotificationStatus>;
template class ServiceRequest<notification::rows::GetNotifications>;

}  // namespace parlo::service
