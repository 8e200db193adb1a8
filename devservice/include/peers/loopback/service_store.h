#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <rpc/compact_protocol.h>
#include <string>
#include <string_view>
#include <thrift/transport/TBufferTransports.h>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// What the loopback's RPC services answer from: an SQLite database of its own that tests fill (in
// memory) and the program keeps in a file. Definitions are kept as the services' own structs,
// compact-encoded, under a kind, a key and a parent key, in the order they were added; beside them
// the tables that change (notice settings). The methods a test wants refused and every call with
// its arguments are the running service's own: they never reach the file.
namespace loopback {

struct Refusal {
    std::int32_t code = 0;
    std::string text;
};

struct StoredCall {
    std::string method;
    std::string arguments;  // "name=value" pairs joined by ","; empty for none
};

// One row as put_bytes adds it.
struct StoreRow {
    std::string kind;
    std::string key;
    std::string parent;
    std::string body;
};

struct NoticeSetting {
    std::int32_t group_number = 0;
    std::int16_t action_type = 0;
    std::int16_t notify_state = 0;
};

class ServiceStore {
public:
    // In memory.
    ServiceStore();
    ~ServiceStore();
    // The store kept in `file` (created when missing); null, with the reason in `error`, when the
    // file cannot be opened or written.
    static std::shared_ptr<ServiceStore> open(const std::string& file, std::string& error);
    ServiceStore(const ServiceStore&) = delete;
    ServiceStore& operator=(const ServiceStore&) = delete;

    // Empties every table.
    void clear();

    // Every later call of `method` is answered with `refusal` and no payload.
    void refuse(const std::string& method, Refusal refusal);
    void allow(const std::string& method);

    // Records the call and returns the refusal in force for `method`, in one step: whoever sees
    // the record knows the call was decided by that refusal, not by one lifted just after.
    std::optional<Refusal> admit_call(const std::string& method, const std::string& arguments);
    std::vector<StoredCall> calls() const;
    std::vector<StoredCall> calls_of(const std::string& method) const;

    // A struct under `kind`, found later by `key` or listed under `parent`.
    template <class Struct>
    void put(std::string_view kind, const std::string& key, const std::string& parent, const Struct& value) {
        auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
        value.write(parlo::rpc::compact_protocol(buffer).get());
        put_bytes(kind, key, parent, buffer->getBufferAsString());
    }
    // Rows the caller encodes itself, kept like the structs.
    void put_bytes(std::string_view kind, const std::string& key, const std::string& parent,
                   const std::string& bytes);
    std::optional<std::string> find_bytes(std::string_view kind, const std::string& key) const;
    // Replaces the body of the rows under `key` where they stand in their list; false when none.
    bool replace_bytes(std::string_view kind, const std::string& key, const std::string& bytes);
    std::vector<std::string> list_bytes(std::string_view kind,
                                        const std::optional<std::string>& parent) const;
    // Runs `fill` as one transaction: a store that fails part way keeps none of it.
    bool in_transaction(const std::function<void()>& fill);
    // Adds `rows` as one transaction that a killed service keeps once this returns true, without
    // waiting for the database: a store in a file copies them into its log of pending writes and
    // moves them into the database at apply_logged() or apply_logged_batch(), before any other
    // use of the rows, and at the next open; a store in memory adds them at once. False (nothing
    // kept) when neither the log nor the database took them.
    bool put_logged(std::vector<StoreRow> rows);
    // Moves the logged rows into the database, in one transaction; a failure leaves them logged.
    void apply_logged();
    // As apply_logged() once kLoggedBatch writes wait, so that one commit takes many sends: a
    // second process reading the file sees the last ones only then (or once this store closes).
    void apply_logged_batch();
    static constexpr std::size_t kLoggedBatch = 16;

    // Keeps the keys of `kind` in memory from now on (read once here, then added as rows of that
    // kind are logged or inserted), so that might_hold answers a key never stored without
    // reading the database: a send looks its message id up before every push.
    void index_keys(std::string_view kind);
    // False when no row of `kind` under `key` was stored or logged through this store (nor was
    // there when the kind was indexed); true for a kind not indexed, or a key that may be there
    // (a row removed or rolled back since). Rows a second process writes to the file are not seen.
    bool might_hold(std::string_view kind, const std::string& key) const;

    // Offers every row to `change`, in the order they were added; a body it returns takes the
    // place of the row's, all in one transaction. The number of rows changed.
    std::size_t rewrite_bodies(const std::function<std::optional<std::string>(const StoreRow&)>& change);
    // Removes every struct of `kind` stored under `key`.
    void erase(std::string_view kind, const std::string& key);
    // The first struct of `kind` stored under `key`.
    template <class Struct>
    std::optional<Struct> find(std::string_view kind, const std::string& key) const {
        const auto bytes = find_bytes(kind, key);
        if (!bytes) return std::nullopt;
        return decoded<Struct>(*bytes);
    }
    // Every struct of `kind` (under `parent` when given), in the order they were added.
    template <class Struct>
    std::vector<Struct> list(std::string_view kind, const std::optional<std::string>& parent = {}) const {
        std::vector<Struct> values;
        for (const auto& bytes : list_bytes(kind, parent)) values.push_back(decoded<Struct>(bytes));
        return values;
    }

    // The notice settings a read of group `owner` answers with; entries may name other groups.
    void add_notice_setting(std::int32_t owner, const NoticeSetting& setting);
    std::vector<NoticeSetting> notice_settings(std::int32_t owner) const;
    // Sets the group's own row of `action_type` to `state`, adding it when missing.
    void set_notice_state(std::int32_t group_number, std::int16_t action_type, std::int32_t state);

private:
    template <class Struct>
    static Struct decoded(const std::string& bytes) {
        Struct value;
        value.read(parlo::rpc::packet_reader(bytes).get());
        return value;
    }

    struct Logged;

    explicit ServiceStore(sqlite3* db);
    // Under mutex_ from here on.
    void insert_row_locked(const StoreRow& row) const;
    // A row of an indexed kind stored or logged: its key goes into the index.
    void note_key_locked(const StoreRow& row) const;
    // The rows in one transaction of their own, or within the one open.
    bool insert_rows_locked(const std::vector<StoreRow>& rows, std::uint64_t applied_seq) const;
    // What the log holds and the database does not, into the database; nothing while a
    // transaction is open (it is applied after that transaction's commit).
    void apply_logged_locked() const;
    // After a statement that replaced or removed rows: the log lets go of their old contents.
    void changed_row_locked() const;
    bool replay_log_locked();

    mutable std::mutex mutex_;  // one connection, used by every connection thread of the service
    sqlite3* db_ = nullptr;
    std::unique_ptr<Logged> logged_;  // a store in a file only
    // Prepared once per statement text and kept until the store closes: a send runs several
    // statements, and parsing them again each time cost more than running them.
    mutable std::map<std::string, sqlite3_stmt*> statements_;
    // The keys of each indexed kind (index_keys).
    mutable std::map<std::string, std::unordered_set<std::string>, std::less<>> indexed_keys_;
};

}  // namespace loopback
