#pragma once

#include "interface/pub/iim_im.h"

// The bridge's message facade answering as an SDK that refuses everything: empty pointers, 0,
// false and empty texts. Tests derive from it and record the operations they watch.
class idle_im : public qel::pub::IImIm {
public:
    using item = std::shared_ptr<parlo::types::MessageItem>;

    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"IImIm"; }
    item CreateMessage(uint32_t, uint32_t, std::shared_ptr<parlo::types::MessageContent>) override {
        return {};
    }
    item CreateCustomMessage(uint32_t, uint32_t, uint32_t, const std::string&) override { return {}; }
    int64_t GetNowTimeMicroseconds() override { return 0; }
    void CreateUUID(qel::kx::istr**) override {}
    uint32_t SendMessage(item, uint32_t, parlo::types::DeviceType) override { return 0; }
    uint32_t SendCustomMessage(item, const std::wstring&, uint32_t, parlo::types::DeviceType) override {
        return 0;
    }
    uint32_t ResendMessage(const std::wstring&) override { return 0; }
    uint32_t RecallMessage(const std::wstring&, int64_t) override { return 0; }
    bool InsertMessage(item) override { return false; }
    uint32_t GetMessageRecord(uint32_t, uint32_t, uint64_t, uint8_t, bool, bool, bool, bool) override {
        return 0;
    }
    uint32_t GetMessageImageRecord(uint32_t, uint32_t, uint64_t, uint8_t, bool, bool, bool) override {
        return 0;
    }
    uint32_t SearchMessage(uint32_t, uint32_t, const std::wstring&, uint64_t, uint64_t, uint8_t,
                           bool) override {
        return 0;
    }
    uint32_t SearchMessageByTotal(uint32_t, const std::wstring&, uint64_t, uint64_t, uint8_t, bool) override {
        return 0;
    }
    uint32_t GetRoamingMessage(uint32_t, uint32_t, uint64_t, bool, uint8_t, bool) override { return 0; }
    uint32_t GetRoamingContext(uint32_t, uint32_t, const std::wstring&, uint32_t, bool) override { return 0; }
    uint32_t SearchRoamingMessage(uint32_t, uint32_t, const std::wstring&, uint64_t, uint64_t, uint8_t,
                                  bool) override {
        return 0;
    }
    uint32_t GetFileRecord(uint32_t, uint32_t, uint32_t, uint64_t, uint64_t, bool) override { return 0; }
    uint32_t GetFileRecordByTotal(uint32_t, parlo::types::FileListType, uint32_t, uint64_t, uint64_t,
                                  bool) override {
        return 0;
    }
    bool UpdateExtendData(const std::wstring&, const std::string&) override { return false; }
    uint32_t UpdateExtendDataAsync(const std::wstring&, const std::string&) override { return 0; }
    std::string GetExtendDataById(const std::wstring&) override { return {}; }
    uint32_t GetExtendDataByIdAsync(const std::wstring&) override { return 0; }
    bool reserved_msg_stub(const wchar_t*) override { return false; }
    uint32_t DeleteMessageBySession(uint32_t, uint32_t) override { return 0; }
    item GetMessageById(const std::wstring&) override { return {}; }
    uint64_t GetMessageTimeById(const std::wstring&) override { return 0; }
    item GetMessageByTime(uint32_t, uint32_t, uint64_t) override { return {}; }
    item GetLastMessage() override { return {}; }
    item GetLastMessageBySession(uint32_t, uint32_t) override { return {}; }
    uint32_t GetMessageCount() override { return 0; }
    uint32_t GetMessageCountBySession(uint32_t, uint32_t) override { return 0; }
};
