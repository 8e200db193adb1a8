// Face pictures: the local file when it is a readable picture, else a default picture and a
// download request; names from the address never leave the face folder.
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "common_data_fixture.h"
#include "framework/received_names.h"
#include "framework/text.h"

namespace {

namespace fs = std::filesystem;

// Kinds -1, 0, 1 and 3 are expected to give this picture and kind 2 the other one. Kinds 7 and 9
// have no default at all.
constexpr const wchar_t* kFirstDefault = L"sys_face/1_a.png";
constexpr const wchar_t* kSecondDefault = L"sys_face/2_a.png";

// Takes unsigned values because one such as 0x89 does not fit a signed char inside braces. Bytes
// are appended one at a time, so zero bytes are kept rather than ending the text.
std::string bytes_of(std::initializer_list<unsigned> values) {
    std::string bytes;
    for (unsigned value : values) bytes.push_back(static_cast<char>(value));
    return bytes;
}

// One transparent pixel.
std::string tiny_png() {
    return bytes_of({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                     0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                     0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
                     0x9C, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00,
                     0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82});
}

std::string tiny_gif() {
    return std::string("GIF89a") +
           bytes_of({0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
                     0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                     0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
}

// One white pixel, 24 bits, its row padded to four bytes.
std::string tiny_bmp() {
    return bytes_of({'B', 'M', 58,   0,    0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40,   0,    0,    0, 1,    0,
                     0,   0,   1,    0,    0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,    0,    0,    0, 0x13, 0x0B,
                     0,   0,   0x13, 0x0B, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
}

// The face folder's name of the copy of an address.
std::string copy_name(const std::wstring& address) {
    // Uses the same function as the product, so the tests pin which file belongs to an address
    // without fixing how its name is spelled.
    return qel::kx::utility::wide_to_utf8(qel::kx::utility::address_copy_name(address));
}

// Keeps the first 12 bytes, which cover the PNG, GIF and BMP signatures, and replaces the rest
// with 40 filler bytes. A check that looked only at the signature would still accept the result.
std::string damaged(const std::string& picture) {
    return picture.substr(0, 12) + std::string(40, '\x5a');
}

class CommonDataFaces : public CommonDataTest {
protected:
    // `before` is what the buffer holds ahead of the call, so a test can tell a buffer left alone
    // from one that was written.
    std::wstring user_face(const std::wstring& url, int32_t kind, const std::wstring& before = L"") {
        wchar_t buffer[512] = {};
        // copy() adds no terminator. The zeroed buffer supplies it, so `before` must be shorter
        // than 512 characters.
        before.copy(buffer, before.size());
        data()->get_user_face_file(L"1001", url.c_str(), kind, buffer);
        return buffer;
    }
    // The negative id shows in the request as the text "-7", so the id must be written out as a
    // signed number.
    std::wstring group_face(const std::wstring& url) {
        wchar_t buffer[512] = {};
        data()->get_group_face_file(-7, url.c_str(), buffer);
        return buffer;
    }
    std::wstring face_path(const std::string& name) { return folder_.wide("faces/" + name); }
};

TEST_F(CommonDataFaces, AMissingFileIsAskedForOnceAndTheKindPicksTheDefault) {
    const std::wstring url = L"http://faces.example/u/a.png";
    EXPECT_EQ(user_face(url, 0), kFirstDefault);
    const auto asked = downloads();
    ASSERT_EQ(asked.size(), 1u);
    // Type 3 is shared by user and group requests. Only wparam tells them apart: 0 here, 1 for a
    // group.
    EXPECT_EQ(asked[0].type, 3);
    EXPECT_EQ(asked[0].wparam, 0);
    EXPECT_EQ(asked[0].items, (std::vector<std::wstring>{L"1001", url, face_path(copy_name(url))}));

    EXPECT_EQ(user_face(url, 2), kSecondDefault);
    for (int32_t kind : {-1, 1, 3}) EXPECT_EQ(user_face(url, kind), kFirstDefault) << kind;
    // A kind without a default leaves the caller's buffer as it was.
    EXPECT_EQ(user_face(url, 7, L"caller's"), L"caller's");

    // Without a file name there is nothing to download.
    const std::size_t before = downloads().size();
    // In turn: no separator, no extension, nothing after the last slash, and an empty address.
    for (const wchar_t* plain :
         {L"no-slash.png", L"http://faces.example/u/noext", L"http://faces.example/u/", L""})
        EXPECT_EQ(user_face(plain, 0), kFirstDefault) << plain;
    // Compared with a count taken just before the loop, because the calls above may have added
    // requests of their own.
    EXPECT_EQ(downloads().size(), before);
}

TEST_F(CommonDataFaces, AReadablePictureIsUsedAndADamagedOneDeletedThenAskedForAgain) {
    const struct {
        const char* name;
        std::string picture;
    } kinds[] = {{"p.png", tiny_png()}, {"g.gif", tiny_gif()}, {"b.bmp", tiny_bmp()}};
    for (const auto& kind : kinds) {
        const std::wstring url = L"http://f/" + widen(kind.name);
        const std::string copy = "faces/" + copy_name(url);
        write_bytes(copy, kind.picture);
        EXPECT_EQ(user_face(url, 0), face_path(copy_name(url))) << kind.name;

        // Overwrites the very file that was just accepted, so the changed answer can only come
        // from its contents.
        write_bytes(copy, damaged(kind.picture));
        EXPECT_EQ(user_face(url, 1), kFirstDefault) << kind.name;
        EXPECT_FALSE(fs::exists(folder_ / copy)) << kind.name;
    }
    const std::string jpeg = "faces/" + copy_name(L"http://f/j.jpg");
    // A JPEG start followed by filler: the leading bytes alone do not make a readable picture.
    write_bytes(jpeg, bytes_of({0xFF, 0xD8, 0xFF, 0xE0}) + std::string(40, '\x5a'));
    EXPECT_EQ(user_face(L"http://f/j.jpg", 0), kFirstDefault);
    EXPECT_FALSE(fs::exists(folder_ / jpeg));
    // The call that finds a damaged file deletes it and returns the default without posting a
    // request. Only the next call, which finds no file, asks for the download.
    EXPECT_TRUE(downloads().empty());
    // Three damaged copies from the loop and the JPEG make four lines.
    EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::get_user_face_file: face exist, but unvalid, file["),
              4);

    EXPECT_EQ(user_face(L"http://f/j.jpg", 0), kFirstDefault);
    EXPECT_EQ(downloads().size(), 1u);
}

TEST_F(CommonDataFaces, AddressesThatClimbOutOfTheFaceFolderStillGetFilesInsideIt) {
    // Files that do not decode beside the face folder: a name reaching them would delete them.
    write_bytes("x.png", "not a picture");
    write_bytes("y.jpg", "not a picture");
    // The list mixes both kinds of slash, a climb in the last part and in the middle, a name that
    // is only an extension, a bare "..", and a control character.
    for (const wchar_t* url : {L"../x.png", L"http://f/../x.png", L"http://f/a\\..\\y.jpg", L"http://f/.png",
                               L"http://f/..", L"http://f/a\x01.png"}) {
        EXPECT_EQ(user_face(url, 0), kFirstDefault) << url;
        EXPECT_EQ(group_face(url), folder_.wide("install/icon/session/tribe/100.png")) << url;
    }
    for (const download& asked : downloads()) {
        ASSERT_EQ(asked.items.size(), 3u);
        // The expected path is worked out from the address inside the same request, so the check
        // holds for whichever of the addresses led to one.
        EXPECT_EQ(asked.items[2], face_path(copy_name(asked.items[1])));
    }
    // Had either name been followed out of the folder, the user lookup would have found an
    // undecodable file there and removed it.
    EXPECT_EQ(read_bytes("x.png"), "not a picture");
    EXPECT_EQ(read_bytes("y.jpg"), "not a picture");
}

TEST_F(CommonDataFaces, AGroupFaceKeepsTheDefaultUntilItsFileExists) {
    const std::wstring tribe_default = folder_.wide("install/icon/session/tribe/100.png");
    EXPECT_EQ(group_face(L"http://f/groups/t.png"), tribe_default);
    // A backslash counts as a separator too, so this address has a file name and is requested.
    EXPECT_EQ(group_face(L"windows\\style\\w.png"), tribe_default);
    const auto asked = downloads();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].type, 3);
    EXPECT_EQ(asked[0].wparam, 1);
    EXPECT_EQ(asked[0].items, (std::vector<std::wstring>{L"-7", L"http://f/groups/t.png",
                                                          face_path(copy_name(L"http://f/groups/t.png"))}));
    EXPECT_EQ(asked[1].items[2], face_path(copy_name(L"windows\\style\\w.png")));

    // An existing file is taken as it is; no address or no separator: the default, no request.
    write_bytes("faces/" + copy_name(L"http://f/groups/t.png"), "any bytes");
    // "any bytes" is no picture, yet it is returned: a group face only has to exist, while a user
    // face must also decode.
    EXPECT_EQ(group_face(L"http://f/groups/t.png"), face_path(copy_name(L"http://f/groups/t.png")));
    EXPECT_EQ(group_face(L""), tribe_default);
    EXPECT_EQ(group_face(L"plain.png"), tribe_default);
    EXPECT_EQ(downloads().size(), 2u);
}

// Another user's face address that ends like a face already in the folder (a picture, or a file
// that is none) is another face: it is asked for under a name of its own, and the file of that
// name is neither shown as this face nor removed.
TEST_F(CommonDataFaces, AFaceAddressEndingLikeAFileOfTheFolderIsAFaceOfItsOwn) {
    // Both files are stored under the plain last part of an address, not under a copy name, so no
    // lookup below may reach them.
    write_bytes("faces/a.png", tiny_png());
    write_bytes("faces/bad.png", "not a picture");
    const std::wstring user = L"http://other.example/u/a.png";
    const std::wstring group = L"http://other.example/g/bad.png";
    EXPECT_EQ(user_face(user, 0), kFirstDefault);
    // If the last part of the address were the file name, this call would find bad.png undecodable
    // and delete it.
    EXPECT_EQ(user_face(L"http://other.example/u/bad.png", 0), kFirstDefault);
    EXPECT_EQ(group_face(group), folder_.wide("install/icon/session/tribe/100.png"));
    const auto asked = downloads();
    // One request for each of the three calls, in call order, so index 2 is the group's.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].items, (std::vector<std::wstring>{L"1001", user, face_path(copy_name(user))}));
    EXPECT_EQ(asked[2].items[2], face_path(copy_name(group)));
    EXPECT_EQ(read_bytes("faces/a.png"), tiny_png());
    EXPECT_EQ(read_bytes("faces/bad.png"), "not a picture");

    // Its own copy, once there, is the face.
    write_bytes("faces/" + copy_name(user), tiny_png());
    EXPECT_EQ(user_face(user, 0), face_path(copy_name(user)));
}

TEST_F(CommonDataFaces, ThePathFormHoldsWhatTheBufferFormWrites) {
    qel::kx::istr* out = nullptr;
    data()->get_user_face_path(L"1001", L"http://f/a.png", 2, &out);
    EXPECT_EQ(take(out), kSecondDefault);
    // Cleared because take() has already released the first object. If the next call wrote
    // nothing, the old pointer would be released twice.
    out = nullptr;
    data()->get_user_face_path(L"1001", L"http://f/a.png", 9, &out);
    EXPECT_EQ(take(out), L"");
}

}  // namespace
