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

private:
    Connection* connection_;
    bool active_ = false;
};

}  // namespace parlo::sqlite
