/*
 * A table of named byte strings for checking header readers against usual, unusual and malformed
 * encodings.
 */
#pragma once

#include <string>
#include <vector>

// Encodings of the long connection's extension header: the forms peers write, which readers take
// by hand, and the forms left to protobuf's generic reader or refused by it.
struct ExtHeaderForm {
    const char* name;
    // May contain zero bytes, so its size marks the end, not a terminator.
    std::string ext;
};

// The table is built on the first call and shared by all callers; the reference stays valid until
// the program exits.
inline const std::vector<ExtHeaderForm>& ext_header_forms() {
    // Byte counts are passed because std::string would otherwise stop at the first zero byte.
    // Change the count together with the bytes: too small cuts the form short, too large takes in
    // the terminator or reads beyond it.
    static const std::vector<ExtHeaderForm> forms = {
        {"empty", std::string()},
        {"as peers write it", std::string("\x18\x81\x02\x20\x01\x28\x2A", 7)},
        {"as clients write it", std::string("\x20\x09\x28\x2A", 4)},
        {"every field",
         std::string("\x10\x01\x18\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01\x20\x02\x28\xFF\xFF\xFF\xFF"
                     "\x0F\x30\x05",
                     23)},
        {"out of field order", std::string("\x28\x2A\x20\x09", 4)},
        {"a field twice", std::string("\x28\x01\x28\x02", 4)},
        {"a field the message does not declare", std::string("\x08\x07\x28\x2A", 4)},
        {"a field past the declared ones", std::string("\x28\x2A\x38\x07", 4)},
        {"a declared field of another wire type", std::string("\x2A\x02\x10\x05", 4)},
        {"a zero tag ending it", std::string("\x28\x2A\x00\x00\x30\x05", 6)},
        {"a varint in more bytes than it needs", std::string("\x28\xAA\x00", 3)},
        {"a 32-bit field over its range", std::string("\x28\x80\x80\x80\x80\x10", 6)},
        {"a 32-bit field in more than five bytes", std::string("\x28\x81\x80\x80\x80\x80\x00", 7)},
        {"a time stamp past 64 bits", std::string("\x18\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 11)},
        {"a varint cut short", std::string("\x28\x80", 2)},
        {"a tag without its value", std::string("\x20", 1)},
        {"a two-byte tag", std::string("\x80\x01\x05", 3)},
    };
    return forms;
}
