#include "peers/udp_ports.h"

#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace peers {

std::vector<uint16_t> udp_ports_of(const std::string& process) {
    const std::string folder = "/proc/" + process;
    std::set<std::string> inodes;
    if (DIR* fds = opendir((folder + "/fd").c_str())) {
        while (dirent* entry = readdir(fds)) {
            char target[64] = {};
            const std::string link = folder + "/fd/" + entry->d_name;
            const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
            const std::string text(target, length > 0 ? size_t(length) : 0);
            if (text.starts_with("socket:[")) inodes.insert(text.substr(8, text.size() - 9));
        }
        closedir(fds);
    }
    // The kernel lists the table in pieces: a socket of another process opened or closed between
    // two pieces can make one reading skip a line, so the ports of three readings are joined.
    std::set<uint16_t> ports;
    for (int reading = 0; reading < 3; ++reading) {
        std::ifstream table(folder + "/net/udp");
        std::string line;
        std::getline(table, line);
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (inodes.count(inode) && local.size() > 9)
                ports.insert(uint16_t(std::stoul(local.substr(9), nullptr, 16)));
        }
    }
    return {ports.begin(), ports.end()};
}

}  // namespace peers
