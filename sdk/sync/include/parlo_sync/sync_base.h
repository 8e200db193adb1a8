#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace parlo::manager::sync {

// One change event of the contacts data, applied by its own class.
class SyncBase {
public:
    virtual ~SyncBase() = default;
};

// The makers of the event classes, keyed "<module>-<event code>" ("enter-dept_create"); empty at
// library load, filled by the change-event synchronisation.
using SyncEventMaker = std::function<std::shared_ptr<SyncBase>()>;
using SyncEventFactories = std::unordered_map<std::string, SyncEventMaker>;
extern SyncEventFactories syncEventFactories;

}  // namespace parlo::manager::sync
