// The search facade: full-text searches of the local contacts, each one task on the SDK pool.

#include "parlo/service/search_engine.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/result_codes.h"
#include "parlo_tables/full_text_search.h"
#include "pool_task.h"

namespace parlo::service {

namespace {

using database::FullTextSearch;
using types::SearchParam;

// One " label=value," part of a log line.
struct Field {
    const char* label;
    std::uint32_t value;
};

std::string textOf(const std::vector<Field>& fields) {
    std::string text;
    for (const Field& field : fields) text += field.label + std::to_string(field.value) + ",";
    return text;
}

// What a search logs besides the keyword: the fields of its entry line, and the text before and
// the fields after the keyword on its failure line.
struct SearchLines {
    std::vector<Field> start;
    const char* failurePrefix = "";
    std::vector<Field> failure;
};

// The task on its worker: nothing is searched for an empty keyword; a failed search answers the
// database failure, keeping the hits found before it.
template <class Result, class Search>
void runSearch(const std::string& taskName, std::uint32_t reqid, result::ResultCallback<Result> answer,
               const SearchParam& param, const SearchLines& lines, const Search& search) {
    auto record = std::make_shared<Result>();
    record->resultcode = RESULT_SUCCESS;
    if (param.keyword.empty()) {
        answer(reqid, std::move(record));
        return;
    }
    if (!search(param, record->result)) {
        PARLO_LOG_AS(log::error, taskName) << lines.failurePrefix << " param.keyword=" << param.keyword.size()
                                           << "," << textOf(lines.failure);
        record->resultcode = RESULT_DB_ERROR;
        record->resultmsg = common::Utils::toUnicode("搜索失败, 数据库异常!");
    }
    api::answerTraced(taskName, reqid, answer, std::move(record));
}

// The keyword is private: the lines give its length only. The task holds its own copy of `param`.
template <class Result, class Search>
std::uint32_t startSearch(std::string_view function, const SearchParam& param,
                          result::ResultCallback<Result> callback, SearchLines lines, Search search) {
    const std::string startFields = textOf(lines.start);
    const auto logStart = [&](std::uint32_t reqid) {
        PARLO_LOG_AS(log::info, function) << " reqid=" << reqid << ","
                                          << " param.keyword=" << param.keyword.size() << "," << startFields;
    };
    auto task = [param, lines = std::move(lines), taskName = std::string(function) + "Task",
                 search = std::move(search)](std::uint32_t reqid, result::ResultCallback<Result> answer) {
        runSearch(taskName, reqid, answer, param, lines, search);
    };
    return api::startPoolTask(function, callback, logStart, std::move(task));
}

std::int32_t optionBits(std::uint32_t option) {
    return static_cast<std::int32_t>(option);
}

}  // namespace

SearchEngine& SearchEngine::operator=(const SearchEngine&) = default;
SearchEngine& SearchEngine::operator=(SearchEngine&&) = default;

std::uint32_t SearchEngine::SearchEnterDeptName(
    const SearchParam& param, std::uint32_t enterId,
    result::ResultCallback<result::SearchEnterDeptNameResult> callback) {
    return startSearch(PARLO_FUNCTION_NAME(), param, callback,
                       {{{" enterId=", enterId}}, "", {{" enterId=", enterId}}},
                       [enterId](const SearchParam& param, auto& hits) {
                           return FullTextSearch::searchEnterDeptName(param, enterId, hits);
                       });
}

std::uint32_t SearchEngine::SearchEnterName(const SearchParam& param,
                                            result::ResultCallback<result::SearchEnterNameResult> callback) {
    return startSearch(PARLO_FUNCTION_NAME(), param, callback, {}, [](const SearchParam& param, auto& hits) {
        return FullTextSearch::searchEnterName(param, hits);
    });
}

std::uint32_t SearchEngine::SearchEnterUser(const SearchParam& param, std::uint32_t enterId,
                                            std::uint32_t option,
                                            result::ResultCallback<result::SearchEnterUserResult> callback) {
    const std::vector<Field> fields = {{" enterId=", enterId}, {" option=", option}};
    return startSearch(PARLO_FUNCTION_NAME(), param, callback, {fields, "searchEnterUser failed.", fields},
                       [enterId, option](const SearchParam& param, auto& hits) {
                           return FullTextSearch::searchEnterUser(param, enterId, optionBits(option), hits);
                       });
}

std::uint32_t SearchEngine::SearchFriendInfo(
    const SearchParam& param, std::uint32_t option,
    result::ResultCallback<result::SearchFriendInfoResult> callback) {
    return startSearch(PARLO_FUNCTION_NAME(), param, callback, {{{" option=", option}}, "", {}},
                       [option](const SearchParam& param, auto& hits) {
                           return FullTextSearch::searchFriend(param, optionBits(option), hits);
                       });
}

// The group is not logged.
std::uint32_t SearchEngine::SearchGroupMember(
    const SearchParam& param, std::uint32_t groupId,
    result::ResultCallback<result::SearchGroupMemberResult> callback) {
    return startSearch(PARLO_FUNCTION_NAME(), param, callback, {},
                       [groupId](const SearchParam& param, auto& hits) {
                           return FullTextSearch::searchGroupMember(param, groupId, hits);
                       });
}

std::uint32_t SearchEngine::SearchGroupName(const SearchParam& param,
                                            result::ResultCallback<result::SearchGroupNameResult> callback) {
    return startSearch(PARLO_FUNCTION_NAME(), param, callback, {}, [](const SearchParam& param, auto& hits) {
        return FullTextSearch::searchGroupName(param, hits);
    });
}

}  // namespace parlo::service
