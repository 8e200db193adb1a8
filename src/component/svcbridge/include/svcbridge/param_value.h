#pragma once

// The arguments the bridge files with a request, kept type-erased so one table serves every
// facade operation, and the equality by which the duplicate check and the retry list compare
// them. Only plain kinds compare: numbers, texts, narrow character pointers (by address), and
// vectors or lists of those; any other value (a record, an enumeration, a shared pointer, a
// function) equals nothing, not even a copy of itself.

#include <any>
#include <vector>

namespace qel::pub {

using ParamList = std::vector<std::any>;

// True when both hold the same comparable type with equal contents.
bool ParamValuesEqual(const std::any& left, const std::any& right);

// Both empty, or the same length with equal values position by position.
bool ParamListsEqual(const ParamList& left, const ParamList& right);

template <class... Args>
ParamList MakeParamList(const Args&... args) {
    return ParamList{std::any(args)...};
}

}  // namespace qel::pub
