// The enterprise service's department and enterprise reads.
#include <string>
#include <vector>

#include "enter_handler.h"
#include "store_answers.h"

namespace loopback {
namespace {

std::string texts(const std::vector<std::string>& values) {
    std::string text;
    for (const auto& value : values) text += (text.empty() ? "" : ";") + value;
    return text;
}

}  // namespace

void EnterHandler::getDepartmentInfo(enter_rpc::DepartmentInfoResult& reply, int32_t enterId,
                                     const std::string& deptId, bool containChilds) {
    if (!admit(*store_, reply, "getDepartmentInfo",
               arguments({argument("enterId", enterId), argument("deptId", deptId),
                          argument("containChilds", containChilds ? 1 : 0)})))
        return;
    answer_one(reply, find_department(*store_, enterId, deptId),
               &enter_rpc::DepartmentInfoResult::__set_result);
}

// One element per asked id, in the order asked: the department, or 404 without one.
void EnterHandler::getDepartmentInfos(enter_rpc::DepartmentInfosResult& reply, int32_t enterId,
                                      const std::vector<std::string>& deptIds) {
    if (!admit(*store_, reply, "getDepartmentInfos",
               arguments({argument("enterId", enterId), argument("deptIds", texts(deptIds))})))
        return;
    std::vector<enter_rpc::DepartmentInfoResult> elements;
    for (const auto& deptId : deptIds) {
        enter_rpc::DepartmentInfoResult element;
        element.resultcode = 200;
        element.resultmsg = "ok";
        answer_one(element, find_department(*store_, enterId, deptId),
                   &enter_rpc::DepartmentInfoResult::__set_result);
        elements.push_back(std::move(element));
    }
    reply.__set_result(std::move(elements));
}

void EnterHandler::getEnterInfo(enter_rpc::EnterInfoResult& reply, int32_t enterId) {
    if (!admit(*store_, reply, "getEnterInfo", argument("enterId", enterId))) return;
    answer_one(reply, find_enterprise(*store_, enterId), &enter_rpc::EnterInfoResult::__set_result);
}

// The public card is the stored enterprise's name, website, synopsis and extend.
void EnterHandler::getEnterPublicInfo(enter_rpc::EnterPublicInfoResult& reply, int32_t enterId) {
    if (!admit(*store_, reply, "getEnterPublicInfo", argument("enterId", enterId))) return;
    const auto enterprise = find_enterprise(*store_, enterId);
    std::optional<enter_rpc::EnterPublicInfo> card;
    if (enterprise) card = public_card_of(*enterprise);
    answer_one(reply, card, &enter_rpc::EnterPublicInfoResult::__set_result);
}

}  // namespace loopback
