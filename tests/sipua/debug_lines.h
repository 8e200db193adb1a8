#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sipua/debug_print.h"

// Collects the library's debug lines while it lives.
class DebugLines {
public:
    DebugLines() {
        clear();
        sipua::set_debug_sink(&record);
    }
    ~DebugLines() { sipua::set_debug_sink(nullptr); }

    static std::vector<std::string> lines() {
        std::lock_guard lock(mutex());
        return store();
    }
    static bool contains(const std::string& part) {
        for (const std::string& line : lines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    static void clear() {
        std::lock_guard lock(mutex());
        store().clear();
    }

private:
    static void record(const char* line) {
        std::lock_guard lock(mutex());
        store().push_back(line);
    }
    static std::mutex& mutex() {
        static std::mutex instance;
        return instance;
    }
    static std::vector<std::string>& store() {
        static std::vector<std::string> instance;
        return instance;
    }
};
