#include "parlo_core/json_reflection.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "parlo_core/json_utils.h"
#include "parlo_core/log.h"

namespace parlo::common {
namespace {

const char* printable(const char* name) {
    return name ? name : "(null)";
}

// The member `name` of `obj` by exact bytes, first match; null when missing.
const rapidjson::Value* findMember(const rapidjson::Value& obj, const char* name) {
    if (!name) return nullptr;
    const std::size_t length = std::strlen(name);
    for (auto member = obj.MemberBegin(); member != obj.MemberEnd(); ++member)
        if (member->name.GetStringLength() == length &&
            std::memcmp(member->name.GetString(), name, length) == 0)
            return &member->value;
    return nullptr;
}

constexpr double floatLimit = 3.4028234e38;

}  // namespace

JSONFieldBase::JSONFieldBase(bool required, const char* name, int type)
    : isRequired(required), fieldName(name), fieldType(type) {
    if (type == json_unsupported)
        PARLO_LOGE << " isRequired=" << (required ? 1 : 0) << ","
                   << " fieldName=" << printable(name) << ","
                   << " type is not support!!!!";
}

void JSONFieldBase::setValue(const void*) {}

JSONObjectBase* JSONFieldBase::newElement() {
    return nullptr;
}

bool JSONObjectBase::reflectionFromJSON(const rapidjson::Value& obj) {
    if (fields.empty()) return true;
    if (!obj.IsObject()) {
        PARLO_LOGE << "json value is not an object!!";
        return false;
    }
    for (const auto& field : fields) {
        const rapidjson::Value* member = findMember(obj, field->fieldName);
        if (!member) {
            if (!field->isRequired) continue;
            PARLO_LOGE << "json required field '" << printable(field->fieldName) << "' not exists!!!";
            return false;
        }
        switch (field->fieldType) {
            case json_bool:
                if (member->IsBool()) {
                    const bool value = member->GetBool();
                    field->setValue(&value);
                } else
                    PARLO_LOGE << "type mismatch!!";
                break;
            case json_integer:
                if (std::int64_t value; jsonInteger64(*member, value))
                    field->setValue(&value);
                else
                    PARLO_LOGE << "type mismatch!!";
                break;
            case json_float:
                if (member->IsDouble() && std::fabs(member->GetDouble()) <= floatLimit) {
                    const float value = static_cast<float>(member->GetDouble());
                    field->setValue(&value);
                } else
                    PARLO_LOGE << "type mismatch!!";
                break;
            case json_string:
                if (member->IsString()) {
                    const std::string_view value(member->GetString(), member->GetStringLength());
                    field->setValue(&value);
                } else
                    PARLO_LOGE << "type mismatch!!";
                break;
            case json_records:
                if (!member->IsArray()) {
                    PARLO_LOGE << "type mismatch!!";
                    break;
                }
                for (const rapidjson::Value& element : member->GetArray()) {
                    JSONObjectBase* record = field->newElement();
                    if (!record) {
                        PARLO_LOGE << "p is nullptr!!!!";
                        return false;
                    }
                    if (!record->reflectionFromJSON(element)) {
                        PARLO_LOGE << "reflectionFromJSON failed.";
                        return false;
                    }
                }
                break;
            default:
                PARLO_LOGE << "json field type is not support!!!!"
                           << " field->fieldName=" << printable(field->fieldName) << ","
                           << " field->fieldType=" << field->fieldType << ",";
                return false;
        }
    }
    return true;
}

}  // namespace parlo::common
