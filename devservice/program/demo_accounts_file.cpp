#include "demo_accounts_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devservice {

bool write_demo_accounts(const std::filesystem::path& file,
                         const std::vector<loopback::DemoAccount>& accounts, std::string& error) {
    std::string text = "# The demo accounts of the local service: account password user_id name\n";
    for (const auto& account : accounts)
        text += account.account + " " + account.password + " " + std::to_string(account.user_id) + " " +
                account.name + "\n";
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool written = fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) continue;
        written = count > 0;
        if (written) done += static_cast<std::size_t>(count);
    }
    if (!written) error = std::strerror(errno);
    if (close(fd) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    return written;
}

}  // namespace devservice
