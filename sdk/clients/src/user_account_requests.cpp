#include "parlo_clients/user_account_requests.h"

#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::service {

using common::SchemaConvertor;
using common::Utils;

namespace user::rows {
namespace {

// A user number the wire carries as i32, delivered as the record's unsigned number (0 when absent).
std::uint32_t userNumberOf(std::int32_t wire) {
    return static_cast<std::uint32_t>(wire);
}

}  // namespace

void SendVerificationCodeForReg::fill(Record& record, const Reply& reply) {
    record.identificationCode = Utils::toUnicode(reply.identificationCode);
}

void CheckVerificationCodeForReg::fill(Record& record, const Reply& reply) {
    record.commitKey = Utils::toUnicode(reply.commitKey);
    record.userNumber = userNumberOf(reply.userNumber);
}

void SetPwdForReg::fill(Record& record, const Reply& reply) {
    record.userNumber = userNumberOf(reply.userNumber);
}

void UserRegister::fill(Record& record, const Reply& reply) {
    record.userNumber = userNumberOf(reply.userNumber);
}

void SendVerificationCodeForResetPwd::fill(Record& record, const Reply& reply) {
    record.identificationCode = Utils::toUnicode(reply.identificationCode);
}

void CheckVerificationCodeForResetPwd::fill(Record& record, const Reply& reply) {
    record.commitKey = Utils::toUnicode(reply.commitKey);
    record.userNumber = userNumberOf(reply.userNumber);
}

void UserAuthentication::fill(Record& record, const Reply& reply) {
    record.isAuthentication = reply.isAuthentication;
}

void ValidatePwdForAccountBinding::fill(Record& record, const Reply& reply) {
    record.commitKey = Utils::toUnicode(reply.commitKey);
}

void SendVerificationCodeForAccountBinding::fill(Record& record, const Reply& reply) {
    record.identificationCode = Utils::toUnicode(reply.identificationCode);
}

void GetUserBindingInfo::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void GetUserBindingInfos::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

}  // namespace user::rows

template class ServiceRequest<user::rows::SendVerificationCodeForReg>;
template class ServiceRequest<user::rows::CheckVerificationCodeForReg>;
template class ServiceRequest<user::rows::SetPwdForReg>;
template class ServiceRequest<user::rows::UserRegister>;
template class ServiceRequest<user::rows::SendVerificationCodeForResetPwd>;
template class ServiceRequest<user::rows::CheckVerificationCodeForResetPwd>;
template class ServiceRequest<user::rows::ResetPwd>;
template class ServiceRequest<user::rows::UpdatePassword>;
template class ServiceRequest<user::rows::UserAuthentication>;
template class ServiceRequest<user::rows::ValidatePwdForAccountBinding>;
template class ServiceRequest<user::rows::SendVerificationCodeForAccountBinding>;
template class ServiceRequest<user::rows::AccountBinding>;
template class ServiceRequest<user::rows::AccountBindingWithDevice>;
template class ServiceRequest<user::rows::GetUserBindingInfo>;
template class ServiceRequest<user::rows::GetUserBindingInfos>;

}  // namespace parlo::service
