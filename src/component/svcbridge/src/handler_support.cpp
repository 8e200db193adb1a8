#include "svcbridge/handler_support.h"

namespace qel::pub {

kx::istr* NewText(const std::wstring& text) {
    return new kx::str_impl(text);
}

}  // namespace qel::pub
