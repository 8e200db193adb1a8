#include "parlo_clients/config.h"

#include "parlo_schema_convert/schema_convertor.h"

// Payloads are converted whatever the code: an absent record gives empty texts and 0, an absent
// list an empty one.
namespace parlo::service {

using common::SchemaConvertor;

void config::rows::GetConfig::fill(Record& record, const Reply& reply) {
    record.config = SchemaConvertor::From(reply.config);
}

void config::rows::GetConfigs::fill(Record& record, const Reply& reply) {
    record.configs = SchemaConvertor::From(reply.configs);
}

void config::rows::GetConfigsNoLogin::fill(Record& record, const Reply& reply) {
    record.configs = SchemaConvertor::From(reply.configs);
}

void config::rows::GetEnterConfigs::fill(Record& record, const Reply& reply) {
    record.configs = SchemaConvertor::From(reply.configs);
}

void config::rows::GetIndustrys::fill(Record& record, const Reply& reply) {
    record.industrys = SchemaConvertor::From(reply.industrys);
}

void config::rows::GetIndustryDepts::fill(Record& record, const Reply& reply) {
    record.industryDepts = SchemaConvertor::From(reply.industryDepts);
}

void config::rows::GetIndustryDutys::fill(Record& record, const Reply& reply) {
    record.industryDutys = SchemaConvertor::From(reply.industryDutys);
}

void config::rows::GetLatestVersion::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

template class ServiceRequest<config::rows::GetConfig>;
template class ServiceRequest<config::rows::GetConfigs>;
template class ServiceRequest<config::rows::GetConfigsNoLogin>;
template class ServiceRequest<config::rows::GetEnterConfigs>;
template class ServiceRequest<config::rows::GetIndustrys>;
template class ServiceRequest<config::rows::GetIndustryDepts>;
template class ServiceRequest<config::rows::GetIndustryDutys>;
template class ServiceRequest<config::rows::GetLatestVersion>;

}  // namespace parlo::service
