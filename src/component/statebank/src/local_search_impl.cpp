#include "statebank/local_search_impl.h"

#include <future>

#include "statebank/search_match.h"

namespace statebank {

bool search_info_impl::clone(qel::glb::isearch_info** out) {
    if (!out) return false;
    auto* copy = new search_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool search_info_impl::copy_from(qel::glb::isearch_info* other) {
    if (!other) return false;
    relation = other->relation;
    hit_kind = other->hit_kind;
    match_kind = other->match_kind;
    ent_id = other->ent_id;
    hit_id->assign(other->hit_id->c_str());
    display_name->assign(other->display_name->c_str());
    matched_text->assign(other->matched_text->c_str());
    highlight->assign(other->highlight->c_str());
    label->assign(other->label->c_str());
    return true;
}

local_search_impl::local_search_impl(syllable_rows rows) : manager(L"ilocal_search") {
    std::promise<void> started;
    std::future<void> running = started.get_future();
    filler_ = std::thread([this, rows, &started] {
        started.set_value();
        table_.fill(rows);
    });
    running.wait();
}

local_search_impl::~local_search_impl() {
    if (filler_.joinable()) filler_.join();
}

int32_t local_search_impl::to_pinyin(const wchar_t* text, wchar_t* full, wchar_t* initials) {
    if (full && initials) write_pinyin(table_, text, full, initials);
    return 0;
}

int32_t local_search_impl::search_one(const wchar_t* keyword, const wchar_t* text, wchar_t* highlight) {
    wchar_t own[kMatchBufferSize];
    const normalised_keyword normalised = normalise(keyword, keyword_variant::a);
    return match_text(table_, mode_text | mode_full_pinyin | mode_initials, normalised.text, text,
                      highlight ? highlight : own);
}

}  // namespace statebank
