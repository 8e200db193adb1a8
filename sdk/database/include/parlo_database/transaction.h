#pragma once

namespace parlo::sqlite {

class Connection;

// One transaction level for a scope: begun when made, committed when the scope ends (rolled
// back when that commit fails), also when the scope is left by an exception.
class Transaction {
public:
    explicit Transaction(Connection* connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends the level before the scope does: commits; when that fails, rolls back and throws the
    // commit's SqlException, so a write that was lost is not taken for done.
    void commit();

private:
    void end(const char* function);

    Connection* connection_;
    bool active_ = false;
};

}  // namespace parlo::sqlite
