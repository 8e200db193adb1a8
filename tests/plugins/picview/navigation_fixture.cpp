#include "navigation_fixture.h"

#include <QImage>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "picture_files.h"

void NavigationTest::SetUp() {
    PicviewTest::SetUp();
    chat_.download_folder = pictures_.path().toStdWString();
    host_.modules[qel::kx::module_ids::svcbridge] = &bridge_module_;
    host_.modules[qel::kx::module_ids::talkpane] = &chat_module_;
}

void NavigationTest::TearDown() {
    PicviewTest::TearDown();
    host_.modules.erase(qel::kx::module_ids::svcbridge);
    host_.modules.erase(qel::kx::module_ids::talkpane);
}

std::wstring NavigationTest::url(int n) {
    wchar_t name[40];
    // Three padded digits: 7 gives pic_007.png, the same name that picture() gives the file.
    std::swprintf(name, 40, L"http://pics/pic_%03d.png", n);
    return name;
}

QColor NavigationTest::colour(int n) {
    // Neighbours lie 37 degrees apart, and as 37 and 360 share no factor, hues repeat only after
    // 360 numbers. For n = 10 the hue is 370 % 360 = 10.
    return QColor::fromHsv((n * 37) % 360, 200, 200);
}

parlo::types::ImageRecord NavigationTest::image(int n, uint32_t index, uint32_t in_session) {
    parlo::types::ImageRecord record;
    record.msgId = L"m" + std::to_wstring(n);
    // Grows with n, so the order of the numbers is also the order in time.
    record.msgTime = static_cast<uint64_t>(n) * 1000;
    record.sessionId = in_session;
    record.sessionType = 1;
    record.senderId = 5;
    // A further picture of the same message gets its own URL, such as one ending in ?1. picture()
    // registers only the plain URL for download.
    record.imageUrl = url(n) + (index ? L"?" + std::to_wstring(index) : L"");
    record.imageIndex = index;
    return record;
}

std::list<parlo::types::ImageRecord> NavigationTest::images(int from, int to) {
    std::list<parlo::types::ImageRecord> out;
    // Runs either way: 3 to 5 gives 3, 4, 5, and 5 to 3 gives 5, 4, 3. Equal ends give one image.
    for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1) out.push_back(image(n));
    return out;
}

QString NavigationTest::picture(int n) {
    const QString path = file(QString("pic_%1.png").arg(n, 3, 10, QChar('0')).toUtf8().constData());
    // The file is written once, but the URL is registered on every call. The width of 60 + n lets
    // the size tell pictures apart too.
    if (!QFile::exists(path)) picture_files::write_png(path, 60 + n, 40, colour(n));
    chat_.files[url(n)] = path.toStdWString();
    return path;
}

// Plays the bridge's reply to the request with this id. The result is not deleted here: it travels
// as obj1 of the payload, which on_event releases.
void NavigationTest::answer(uint32_t id, std::list<parlo::types::ImageRecord> list, bool has_more,
                            bool front) {
    auto* result = new qel::pub::MsgImageRecordInfoImpl;
    result->images = std::move(list);
    result->hasMore = has_more;
    result->front = front;
    qel::kx::event_param param;
    param.obj1 = result;
    plugin_->on_event(0, qel::kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, id,
                      reinterpret_cast<intptr_t>(static_cast<qel::pub::IMsgImageRecordInfo*>(result)),
                      &param);
}

bool NavigationTest::open_history(int n) {
    const QString path = picture(n);
    const uint64_t time = static_cast<uint64_t>(n) * 1000;
    // The 64-bit time goes in as a low and a high half. The high one is 0 until n reaches 4294968.
    return viewer()->open_chat_image(path.toStdWString().c_str(), {}, std::to_wstring(session).c_str(),
                                     (L"m" + std::to_wstring(n)).c_str(), 1, 0, 0,
                                     static_cast<uint32_t>(time), static_cast<uint32_t>(time >> 32)) &&
           shows(n);
}

bool NavigationTest::shows(int n) {
    return uitest::pump_until(
        [&] {
            // The window may not exist yet or may still be decoding, so both are checked before
            // anything is grabbed.
            if (!image_ctrl() || !image_ctrl()->is_loaded()) return false;
            const QImage grabbed = uitest::grab(*window());
            const UiLib::RECT view = image_ctrl()->GetPos();
            return grabbed.pixel((view.left + view.right) / 2, (view.top + view.bottom) / 2) ==
                   colour(n).rgb();
        },
        5000);
}

std::wstring NavigationTest::current_msg_id() {
    // The conditional yields a temporary record, which the const reference keeps alive to the end
    // of the function. Without a window or a current record the answer is an empty string.
    const auto& current = image_ctrl() ? image_ctrl()->current() : qel::picview::image_record();
    return current ? qel::picview::text_of(current->msg_id) : L"";
}
