/*
 * Turns a notice of the notice centre into a typed request record. The record class follows from
 * the business type code; its parse hands the notice to one shared routine together with a status
 * table for its kind, then reads its own extra fields from the same JSON. The status decides which
 * common keys are read, so it is checked against the table before the data is touched. A parse
 * that fails midway leaves the record with the fields set up to that point.
 */
#include "popkit/auth/auth_records.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <uilib/language.h>
#include <winport/utf8.h>

#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/notice_interface.h"
#include "winport/outside_json.h"

namespace qel::popkit {

namespace {

// What a status reads of the notice's data: which numbers and names, and the keys of the
// nickname, the message and the code (null: not read).
struct key_plan {
    // False in a default plan, so a status is refused until a table accepts it.
    bool known = false;
    bool group_number = false, user_number = false, group_name = false;
    const char* nick = nullptr;
    const char* message = nullptr;
    const char* code = nullptr;
};

key_plan friend_plan(int32_t status) {
    // The values follow the field order: known, group_number, user_number, group_name, nick.
    // Message and code stay null unless a case sets them, so status 6 reads just the user number
    // and the nickname.
    key_plan plan{true, false, true, false, "nickName"};
    switch (status) {
        case 2:
        case 3:
        case 9:
            plan.message = "applicationContent";
            plan.code = "applyCode";
            break;
        case 4:
        case 5:
            plan.message = "applicationContent";
            break;
        case 8:
            plan.message = "refuseContent";
            break;
        case 6:
        case 7:
            break;
        default:
            plan.known = false;
            break;
    }
    return plan;
}

key_plan group_plan(int32_t status) {
    // The usual group notice: both numbers, the group name and the nickname. The cases below
    // change only what differs from it; status 104 changes nothing, so its message and code are
    // not read.
    const key_plan member{true, true, true, true, "nickName"};
    key_plan plan = member;
    switch (status) {
        case 102:
        case 106:
        case 120:
        case 122:
            plan.message = "applicationContent";
            plan.code = "applyCode";
            break;
        case 104:
        case 110:
        case 112:
        case 116:
            break;
        case 105:
            plan.message = "applicationContent";
            break;
        case 103:
        case 109:
        case 121:
        case 123:
            plan.message = "remark";
            plan.code = "invitationCode";
            break;
        case 107:
            // Another key supplies the name here, but it still ends up in the record's nickName.
            plan.nick = "managerName";
            break;
        case 108:
            plan.nick = "managerName";
            plan.message = "refuseContent";
            break;
        case 111:
        case 113:
            plan.message = "refuseContent";
            break;
        case 115:
            plan.group_name = false;
            break;
        case 117:
        case 118:
        case 119:
            // Replaces the whole plan: the user number is not read, and nick, message and code
            // fall back to null, so those three texts come out empty.
            plan = {true, true, false, true};
            break;
        default:
            plan.known = false;
            break;
    }
    return plan;
}

key_plan enterprise_plan(int32_t status) {
    key_plan plan{true, false, true, false, "nickName"};
    if (status == 202) {
        plan.message = "applicationContent";
        plan.code = "applyCode";
    } else if (status == 203) {
        plan.message = "remark";
        plan.code = "invitationCode";
    } else if (status == 213) {
        plan.message = "refuseContent";
    } else if (!((status >= 204 && status <= 214) || (status >= 216 && status <= 220))) {
        // Reached by a status outside 202 to 214 and 216 to 220, for example 201, 215 or 221; 202,
        // 203 and 213 were taken by the branches above.
        plan.known = false;
    }
    return plan;
}

// The notice's data as JSON: a value that is no object reads every key as missing.
class notice_data {
public:
    bool parse(const std::string& text) {
        // Without recursion: a text nested as deep as a packet allows would end the stack.
        winport::json::parse(document_, text.c_str(), text.size());
        return !document_.HasParseError();
    }
    // Gives 0 for a missing key, for a number written as a string and for one that does not fit a
    // signed 32-bit integer, so a caller can't tell these from a real 0.
    int32_t number(const char* key) const {
        const rapidjson::Value* value = find(key);
        return value && value->IsInt() ? value->GetInt() : 0;
    }
    // Accepts a null key, unlike number(), because a plan uses null for a text that is not to be
    // read.
    std::wstring text(const char* key) const {
        const rapidjson::Value* value = key ? find(key) : nullptr;
        return value && value->IsString()
                   ? winport::detail::from_utf8({value->GetString(), value->GetStringLength()})
                   : std::wstring();
    }

private:
    const rapidjson::Value* find(const char* key) const {
        // FindMember may only be called on an object. The pointer returned below leads into
        // document_, so it must not outlive this notice_data or a second parse.
        if (!document_.IsObject()) return nullptr;
        const auto found = document_.FindMember(key);
        return found == document_.MemberEnd() ? nullptr : &found->value;
    }
    rapidjson::Document document_;
};

// The common steps of every kind's parse; the plan's keys are read by the caller from `data`.
bool parse_notice(auth_info_base& record, data::IEventNoticeInfo* notice, const wchar_t* kind,
                  key_plan (*plan_of)(int32_t), const wchar_t* type_line, notice_data& data, key_plan& plan) {
    if (!notice) {
        QEL_LOG_ERROR(L"%ls::parse pEvInfo is null!", kind);
        return false;
    }
    // Set before the table is asked, so the record carries the new status even when it is refused.
    record.status = notice->status;
    plan = plan_of(record.status);
    if (!plan.known) {
        QEL_LOG_ERROR(type_line, record.status);
        return false;
    }
    record.sendTime = notice->sendTime;
    // Must come before the data is parsed: the log line for broken JSON names the notice by this
    // id.
    record.msgId = kx::istr_text(notice->msgId);
    record.version = kx::istr_text(notice->version);
    record.businessId = kx::istr_text(notice->businessId);
    // A string object without characters counts as missing too, since the conversion below needs a
    // real pointer.
    if (!notice->data || !notice->data->c_str()) {
        QEL_LOG_ERROR(L"%ls::parse pEvInfo->data is null!", kind);
        return false;
    }
    const std::string text = winport::detail::to_utf8(notice->data->c_str());
    if (!data.parse(text)) {
        // The data carries application and invitation codes: its length only.
        QEL_LOG_ERROR(L"%ls::parse parse failed, msgId=%ls, data length=%d!", kind, record.msgId.c_str(),
                      static_cast<int>(text.size()));
        return false;
    }
    // A number left out by the plan keeps its old value, 0 in a new record, while a text left out
    // is overwritten with an empty one.
    if (plan.user_number) record.userNumber = data.number("userNumber");
    record.nickName = data.text(plan.nick);
    record.message = data.text(plan.message);
    record.code = data.text(plan.code);
    return true;
}

// Runs after the plan's keys were read, so a message that was not planned, missing or empty gets
// the language file's text for "none".
void default_message(auth_info_base& record) {
    if (record.message.empty())
        record.message = UiLib::CLanguageUI::GetString(L"auth_msg", L"none").GetData();
}

}  // namespace

// Copies the base fields one by one; a field added to auth_info_base has to be added here as well,
// or assign would leave it stale.
void auth_info_base::assign_common(const auth_info_base& other) {
    status = other.status;
    businessId = other.businessId;
    userNumber = other.userNumber;
    nickName = other.nickName;
    message = other.message;
    sendTime = other.sendTime;
    code = other.code;
    msgId = other.msgId;
    version = other.version;
}

bool auth_buddy_info::parse(data::IEventNoticeInfo* notice) {
    notice_data data;
    key_plan plan;
    if (!parse_notice(*this, notice, L"auth_buddy_info", friend_plan,
                      L"auth_buddy_info::parse pEvInfo type = %d!", data, plan))
        return false;
    default_message(*this);
    return true;
}

// The applicant alone identifies a friend request: a second application by the same user matches
// even if its msgId and status differ.
bool auth_buddy_info::is_same_request(const std::shared_ptr<auth_info_base>& other) const {
    return other && other->userNumber == userNumber;
}

void auth_buddy_info::assign(const std::shared_ptr<auth_info_base>& other) {
    if (other) assign_common(*other);
}

bool auth_tribe_info::parse(data::IEventNoticeInfo* notice) {
    notice_data data;
    key_plan plan;
    if (!parse_notice(*this, notice, L"auth_tribe_info", group_plan,
                      L"auth_tribe_info::parse pEvInfo type=%d!", data, plan))
        return false;
    if (plan.group_number) groupNumber = data.number("groupNumber");
    // Status 115 does not read the name, so groupName stays as it was.
    if (plan.group_name) groupName = data.text("groupName");
    default_message(*this);
    return true;
}

bool auth_tribe_info::is_same_request(const std::shared_ptr<auth_info_base>& other) const {
    // The cast yields null both for an empty pointer and for a record of another kind, and neither
    // matches. One user applying to two groups makes two requests, as both numbers must agree.
    const auto* group = dynamic_cast<const auth_tribe_info*>(other.get());
    return group && group->groupNumber == groupNumber && group->userNumber == userNumber;
}

void auth_tribe_info::assign(const std::shared_ptr<auth_info_base>& other) {
    if (!other) return;
    // The common fields are taken over before the kind is checked; with a record of another kind
    // only the group fields stay unchanged.
    assign_common(*other);
    const auto* group = dynamic_cast<const auth_tribe_info*>(other.get());
    if (!group) {
        QEL_LOG_ERROR(L"auth_tribe_info::assign(auth_info_base* p) pTribe is null!");
        return;
    }
    groupNumber = group->groupNumber;
    groupName = group->groupName;
}

bool auth_ent_info::parse(data::IEventNoticeInfo* notice) {
    notice_data data;
    key_plan plan;
    if (!parse_notice(*this, notice, L"auth_ent_info", enterprise_plan, L"auth_ent_info::parse type=%d!",
                      data, plan))
        return false;
    // The enterprise's id and name are read for every accepted status, outside the plan.
    enterId = data.number("enterId");
    enterName = data.text("enterName");
    // Here the manager's name is a fallback for an empty nickName, not a choice by status as for
    // groups.
    if (nickName.empty()) nickName = data.text("managerName");
    // Only this status reads a department. For the others deptId stays empty in a new record, so
    // comparing it in is_same_request makes no difference between them.
    if (status == 203) {
        deptId = data.text("deptId");
        deptName = data.text("deptName");
    }
    default_message(*this);
    return true;
}

bool auth_ent_info::is_same_request(const std::shared_ptr<auth_info_base>& other) const {
    const auto* ent = dynamic_cast<const auth_ent_info*>(other.get());
    return ent && ent->enterId == enterId && ent->userNumber == userNumber && ent->deptId == deptId;
}

void auth_ent_info::assign(const std::shared_ptr<auth_info_base>& other) {
    if (!other) return;
    assign_common(*other);
    const auto* ent = dynamic_cast<const auth_ent_info*>(other.get());
    if (!ent) {
        QEL_LOG_ERROR(L"auth_ent_info::assign(auth_info_base* p) pEnt is null!");
        return;
    }
    enterId = ent->enterId;
    enterName = ent->enterName;
}

// The code must match exactly, including case. The new record is still blank, with status 0, until
// its parse succeeds.
std::shared_ptr<auth_info_base> make_auth_record(const std::wstring& biz_type_code) {
    if (biz_type_code == L"friend") return std::make_shared<auth_buddy_info>();
    if (biz_type_code == L"group") return std::make_shared<auth_tribe_info>();
    if (biz_type_code == L"enter") return std::make_shared<auth_ent_info>();
    return nullptr;
}

}  // namespace qel::popkit
