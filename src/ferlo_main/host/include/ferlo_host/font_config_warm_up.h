#pragma once

#include <thread>

namespace ferlo {

// fontconfig reads and parses its configuration (dozens of files) when the first text is laid
// out, on the UI thread, in the middle of the login window's creation. This reads it on a
// helper thread while the UI thread sets up the rest, so the first text finds it done. `wait`
// comes before the first window is made: only then does the toolkit use fontconfig, and from
// then on it sees the finished configuration, which is kept until the process ends (the
// application object's end would free it just before).
class font_config_warm_up {
public:
    font_config_warm_up();
    ~font_config_warm_up();
    font_config_warm_up(const font_config_warm_up&) = delete;
    font_config_warm_up& operator=(const font_config_warm_up&) = delete;

    void wait();

private:
    std::thread reader_;
};

}  // namespace ferlo
