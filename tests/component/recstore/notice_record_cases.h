/*
 * Gives tests one table-driven view of the eight notice records. Each descriptor struct pairs a
 * record type with static functions that forward to INoticeOp, and its fields() lists members as
 * entries holding a member pointer, a default and two flags. A test takes a descriptor as its
 * template argument, sets a record through fill and turns it into text with dump, or builds the
 * expected text of untouched members with dump_initial. Both dumps follow the order of the list
 * they are given, so one string comparison checks a whole record. The descriptors keep no state;
 * records come from the INoticeOp passed in.
 */
#pragma once

// The eight notice records described member by member for tests that run over all of them:
// every member with whether the table stores it, whether copy_from copies it and its default.
#include <string>
#include <variant>
#include <vector>

#include "framework/text.h"
#include "interface/notice_interface.h"

namespace notice_cases {

using qel::data::INoticeOp;
using qel::kx::istr;
using qel::kx::ivec_dll;

// One member of record type R. The lists below fill it by position, so an entry that sets a flag
// has to spell out the default first: {"recvMode", &record::recvMode, nullptr, false} means
// default 0, not stored, but copied.
template <class R>
struct field {
    const char* name;
    // The member's declared type picks the alternative. A member of a further type needs an
    // alternative here and a fitting branch in both value_of and fill, whose last branches treat
    // whatever is left as a number.
    std::variant<int32_t R::*, uint16_t R::*, int64_t R::*, bool R::*, istr * R::*> member;
    const char* initial = nullptr;  // the default as text; null: 0 or empty
    bool stored = true;
    bool copied = true;
};

// Numbers are widened to int64_t before printing, so a bool reads "0" or "1" and a uint16_t prints
// as a number. Text members are pointers to istr objects and are printed as UTF-8.
template <class R>
std::string value_of(R& record, const field<R>& f) {
    return std::visit(
        [&record](auto member) -> std::string {
            using type = std::remove_reference_t<decltype(record.*member)>;
            // The expression record.*member is an lvalue, so decltype yields a reference; type has
            // it stripped, or this comparison would never match and text members would fall into
            // the number branch.
            if constexpr (std::is_same_v<type, istr*>)
                return qel::kx::utility::wide_to_utf8((record.*member)->c_str());
            else
                return std::to_string(static_cast<int64_t>(record.*member));
        },
        f.member);
}

// Has to spell a default just as value_of prints it, because the two are compared as text: a bool
// that starts out true is written "1", not "true".
template <class R>
std::string initial_of(const field<R>& f) {
    if (f.initial) return f.initial;
    return std::holds_alternative<istr * R::*>(f.member) ? "" : "0";
}

// Every member gets a value of its own, unlike any default; `seed` tells records apart.
template <class R>
void fill(R& record, const std::vector<field<R>>& fields, int seed) {
    int index = 0;
    for (const auto& f : fields) {
        // Counted up before use, so the first member gets 1. The index goes into the numbers to
        // keep neighbours apart; a value written to the wrong number column then shows up as a
        // difference.
        ++index;
        std::visit(
            [&](auto member) {
                using type = std::remove_reference_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<type, istr*>) {
                    // Carries an apostrophe, double quotes and a line break, so a write or a
                    // look-up by key that mishandles one of them fails the comparison. The
                    // member's name in the text shows which one a misplaced value came from.
                    const std::string text =
                        "it's \"" + std::string(f.name) + "\"\nline " + std::to_string(seed);
                    (record.*member)->assign(qel::kx::utility::utf8_to_wide(text).c_str());
                } else if constexpr (std::is_same_v<type, bool>) {
                    // A bool has no room for a seed or an index: records of different seeds get
                    // the same value here, and false stands out only against a default of "1".
                    record.*member = false;
                } else if constexpr (std::is_same_v<type, int64_t>) {
                    // Lies above 32 bits, so a path that narrows the number loses its top part.
                    // With seed 1 the third member gets 8589934592 + 100 + 3 = 8589934695. Seeds
                    // stay apart while a record has fewer than 100 members.
                    record.*member = (int64_t{1} << 33) + seed * 100 + index;
                } else if constexpr (std::is_same_v<type, uint16_t>) {
                    // Lies above 32767, so a path through a signed 16-bit number would turn it
                    // negative, and it must stay within 65535 or the cast wraps. Seed 4 at index
                    // 28 gives 40428.
                    record.*member = static_cast<uint16_t>(40000 + seed * 100 + index);
                } else {
                    // The smallest value for seed 1 is 1000 + 1 + 2 = 1003, clear of the defaults
                    // 0, 1, 99 and -1 in the lists below.
                    record.*member = 1000 * seed + index + 2;
                }
            },
            f.member);
    }
}

// "name=value" lines of the members `pick` selects.
template <class R, class Pick>
std::string dump(R& record, const std::vector<field<R>>& fields, Pick pick) {
    // Starts empty, so a pick that selects nothing gives an empty string. Two such dumps compare
    // equal, which lets a test ask for unstored members of a record that has none.
    std::string text;
    for (const auto& f : fields)
        if (pick(f)) text += std::string(f.name) + "=" + value_of(record, f) + "\n";
    return text;
}

// The counterpart of dump for a record nobody has touched: same order and same line format, but
// taken from the list alone, without creating a record. R is deduced from the list.
template <class R, class Pick>
std::string dump_initial(const std::vector<field<R>>& fields, Pick pick) {
    std::string text;
    for (const auto& f : fields)
        if (pick(f)) text += std::string(f.name) + "=" + initial_of(f) + "\n";
    return text;
}

// The static names in this struct are the interface the typed tests call, so a descriptor for
// another table has to offer the same set with the same signatures.
struct type_latest {
    using record = qel::data::ITypeLatestInfo;
    // Goes unquoted into the SQL the tests build themselves, so it must be the table's real name
    // in the business database.
    static constexpr const char* table = "TypeLatestMsg";
    // Serves twice: as a column name in SQL and as the name a test looks for in fields() to find
    // the key's entry. It has to match both, and key() has to return that same member.
    static constexpr const char* key_column = "typeCode";
    // The caller receives the record and has to release it; the tests put it in an iface_holder.
    static record* create(INoticeOp& op) { return op.create_TypeLatestInfo(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertLatestInfo(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertReadLatestInfos(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) { return op.ReadLatestInfo(k, out); }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_typelatestmsg(out); }
    // Returns the record's own string object, not a copy, so it is usable only while the record
    // lives.
    static istr* key(record& r) { return r.typeCode; }
    // Nothing here departs from the field defaults: all five members start at 0 or empty, are
    // stored and are copied.
    static std::vector<field<record>> fields() {
        return {{"unreadCount", &record::unreadCount},
                {"isAuth", &record::isAuth},
                {"sendTime", &record::sendTime},
                {"latestContent", &record::latestContent},
                {"typeCode", &record::typeCode}};
    }
};

// Same shape as type_latest over the group table. Here the single and batch inserts, InsertGroup
// and InsertGroups, take the same kind of record.
struct biz_group {
    using record = qel::data::IBizGroupInfo;
    static constexpr const char* table = "BizGroup";
    static constexpr const char* key_column = "groupCode";
    static record* create(INoticeOp& op) { return op.create_BizGroup(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertGroup(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertGroups(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) { return op.ReadGroup(k, out); }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_bizgroup(out); }
    static istr* key(record& r) { return r.groupCode; }
    static std::vector<field<record>> fields() {
        // Two numbers do not start at 0: groupType at 1 and maxShowSize at 99. These are defaults
        // of a created record only; a row whose columns are null reads them as 0.
        return {{"groupType", &record::groupType, "1"},
                {"titleShowFortmat", &record::titleShowFortmat},
                {"maxShowSize", &record::maxShowSize, "99"},
                {"version", &record::version},
                {"roleId", &record::roleId},
                {"roleType", &record::roleType},
                {"groupName", &record::groupName},
                {"groupCode", &record::groupCode},
                {"groupImgUrl", &record::groupImgUrl},
                {"remark", &record::remark}};
    }
};

// Shares the key column name typeCode with type_latest, but the rows live in a table of their own,
// so equal keys do not meet.
struct biz_type {
    using record = qel::data::IBizTypeInfo;
    static constexpr const char* table = "BizType";
    static constexpr const char* key_column = "typeCode";
    static record* create(INoticeOp& op) { return op.create_BizType(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertType(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertTypes(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) { return op.ReadType(k, out); }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_biztype(out); }
    static istr* key(record& r) { return r.typeCode; }
    static std::vector<field<record>> fields() {
        // The entry names are only labels in the dumps, except the key's. The member pointer
        // decides what is read, so a wrong pairing of name and pointer compiles as long as the
        // member exists.
        return {{"aggregateFlag", &record::aggregateFlag},
                {"maxShowSize", &record::maxShowSize, "99"},
                {"pcRemindType", &record::pcRemindType},
                {"pcContentShowFormat", &record::pcContentShowFormat},
                {"titleShowFortmat", &record::titleShowFortmat},
                {"aggregateNum", &record::aggregateNum},
                {"expiredDays", &record::expiredDays},
                {"version", &record::version},
                {"roleId", &record::roleId},
                {"roleType", &record::roleType},
                {"bizGroupCode", &record::bizGroupCode},
                {"typeName", &record::typeName},
                {"typeCode", &record::typeCode},
                {"typeImgUrl", &record::typeImgUrl},
                {"prefixUrl", &record::prefixUrl},
                {"remark", &record::remark}};
    }
};

// Keyed by eventCode. Its bizTypeCode is an ordinary text member here and plays no part in
// read_one.
struct event_template {
    using record = qel::data::IEventTemplateInfo;
    static constexpr const char* table = "EventTemplate";
    static constexpr const char* key_column = "eventCode";
    static record* create(INoticeOp& op) { return op.create_EventTemplate(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertEventTemplate(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertEventTemplates(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) {
        return op.ReadEventTemplate(k, out);
    }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_eventtemplate(out); }
    static istr* key(record& r) { return r.eventCode; }
    static std::vector<field<record>> fields() {
        // The default of reminder is -1, so 0 is a value of its own: a new record holds -1, while
        // a null column reads back as 0.
        return {{"actionType", &record::actionType},
                {"feedbackFlag", &record::feedbackFlag},
                {"reminder", &record::reminder, "-1"},
                {"version", &record::version},
                {"count", &record::count},
                {"bizTypeCode", &record::bizTypeCode},
                {"eventName", &record::eventName},
                {"eventCode", &record::eventCode},
                {"contentFormat", &record::contentFormat},
                {"actionUrl", &record::actionUrl},
                {"notifyScopeDesc", &record::notifyScopeDesc},
                {"remark", &record::remark}};
    }
};

// The widest record, with 28 members, and so the one that sets the highest index fill adds to its
// numbers.
struct biz_template {
    using record = qel::data::IBizTemplateInfo;
    static constexpr const char* table = "BizTemplate";
    static constexpr const char* key_column = "templateCode";
    static record* create(INoticeOp& op) { return op.create_BizTemplate(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertBizTemplate(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertBizTemplates(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) { return op.ReadBizTemplate(k, out); }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_biztemplate(out); }
    static istr* key(record& r) { return r.templateCode; }
    static std::vector<field<record>> fields() {
        // All members are stored and copied, and reminder alone has a default other than 0 or
        // empty.
        return {{"organizationRelation", &record::organizationRelation},
                {"multiLimit", &record::multiLimit},
                {"contentLengthLimit", &record::contentLengthLimit},
                {"allowAttach", &record::allowAttach},
                {"allowAttachLimit", &record::allowAttachLimit},
                {"allowForm", &record::allowForm},
                {"allowFormLimit", &record::allowFormLimit},
                {"allowRich", &record::allowRich},
                {"allowRichLimit", &record::allowRichLimit},
                {"version", &record::version},
                {"count", &record::count},
                {"multiImageText", &record::multiImageText},
                {"imagePosition", &record::imagePosition},
                {"feedbackFlag", &record::feedbackFlag},
                {"pointShowFortmat", &record::pointShowFortmat},
                {"urlType", &record::urlType},
                {"reminder", &record::reminder, "-1"},
                {"bizTypeCode", &record::bizTypeCode},
                {"templateName", &record::templateName},
                {"templateCode", &record::templateCode},
                {"requestParametersSet", &record::requestParametersSet},
                {"formParametersSet", &record::formParametersSet},
                {"richParametersSet", &record::richParametersSet},
                {"notifyScopeDesc", &record::notifyScopeDesc},
                {"pointName", &record::pointName},
                {"pointUrl", &record::pointUrl},
                {"subjectBgcolor", &record::subjectBgcolor},
                {"remark", &record::remark}};
    }
};

// The first descriptor here with members the table does not hold. They make the difference between
// what a copy carries and what a read brings back visible.
struct event_notice {
    using record = qel::data::IEventNoticeInfo;
    static constexpr const char* table = "EventNotice";
    static constexpr const char* key_column = "msgId";
    static record* create(INoticeOp& op) { return op.create_EventNotice(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertEventNotice(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertEventNotices(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) { return op.ReadEventNotice(k, out); }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_eventnotice(out); }
    static istr* key(record& r) { return r.msgId; }
    static std::vector<field<record>> fields() {
        // Stored and copied are independent. recvMode and loadedFlag survive copy_from but come
        // back from the table as their defaults, 0 and 1; msgStamp and notifyFlag survive neither.
        return {{"msgType", &record::msgType, "1"},
                {"noticeType", &record::noticeType},
                {"status", &record::status},
                {"recvMode", &record::recvMode, nullptr, false},
                {"isRead", &record::isRead},
                {"sendTime", &record::sendTime},
                {"msgStamp", &record::msgStamp, nullptr, false, false},
                {"loadedFlag", &record::loadedFlag, "1", false},
                {"notifyFlag", &record::notifyFlag, "1", false, false},
                {"msgId", &record::msgId},
                {"bizTypeCode", &record::bizTypeCode},
                {"eventCode", &record::eventCode},
                {"businessId", &record::businessId},
                {"summary", &record::summary},
                {"content", &record::content},
                {"version", &record::version},
                {"messageSource", &record::messageSource},
                {"depId", &record::depId},
                {"userNumber", &record::userNumber},
                {"groupNumber", &record::groupNumber},
                {"data", &record::data}};
    }
};

// Shares the key column name msgId with event_notice but has its own table and its own set of
// unstored members.
struct biz_notice {
    using record = qel::data::IBizNoticeInfo;
    static constexpr const char* table = "BizNotice";
    static constexpr const char* key_column = "msgId";
    static record* create(INoticeOp& op) { return op.create_BizNotice(nullptr); }
    static bool insert(INoticeOp& op, record* r) { return op.InsertBizNotice(r); }
    static bool insert_many(INoticeOp& op, ivec_dll* l) { return op.InsertBizNotices(l); }
    static bool read_one(INoticeOp& op, const wchar_t* k, record** out) { return op.ReadBizNotice(k, out); }
    static bool read_all(INoticeOp& op, ivec_dll** out) { return op.get_biznotice(out); }
    static istr* key(record& r) { return r.msgId; }
    static std::vector<field<record>> fields() {
        // recvMode, feedbackFlag and detailLink are copied but not stored, and loadedFlag is
        // neither, unlike in event_notice, where a copy takes it along. The flags therefore cannot
        // be carried over from one list to the other by member name.
        return {{"msgType", &record::msgType, "1"},
                {"noticeType", &record::noticeType, "1"},
                {"recvMode", &record::recvMode, nullptr, false},
                {"feedbackFlag", &record::feedbackFlag, nullptr, false},
                {"enterId", &record::enterId},
                {"attachNum", &record::attachNum},
                {"isRead", &record::isRead},
                {"sendTime", &record::sendTime},
                {"loadedFlag", &record::loadedFlag, "1", false, false},
                {"msgId", &record::msgId},
                {"bizTypeCode", &record::bizTypeCode},
                {"templateCode", &record::templateCode},
                {"businessId", &record::businessId},
                {"subject", &record::subject},
                {"summary", &record::summary},
                {"content", &record::content},
                {"enterName", &record::enterName},
                {"imageUrl", &record::imageUrl},
                {"form", &record::form},
                {"multiContent", &record::multiContent},
                {"rich", &record::rich},
                {"detailLink", &record::detailLink, nullptr, false},
                {"linkUrl", &record::linkUrl},
                {"pointLink", &record::pointLink},
                {"version", &record::version}};
    }
};

// The selection record has no table of its own.
struct mini_event_notice {
    using record = qel::data::IMiniEventNoticeInfo;
    // With only create and fields, this descriptor fits tests that stay in memory; a test that
    // names table, insert or read_one would not compile with it.
    static record* create(INoticeOp& op) { return op.create_MiniEventNotice(nullptr); }
    // The stored flags keep their default of true, which means nothing here, as no table test runs
    // over this record.
    static std::vector<field<record>> fields() {
        return {{"status", &record::status},
                {"userNumber", &record::userNumber},
                {"groupNumber", &record::groupNumber},
                {"sendTime", &record::sendTime},
                {"depId", &record::depId}};
    }
};

}  // namespace notice_cases
