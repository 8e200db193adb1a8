/*
 * Opens the keyed main.db for a test, drops it afterwards, and holds the helpers that open further
 * files, run one statement or turn an SqlException into its code.
 */
#include "sqlite_test_support.h"

namespace sqlite_test {

void ConnectionTest::SetUp() {
    connection_ = connect("main.db");
}

void ConnectionTest::TearDown() {
    connection_.reset();
}

std::shared_ptr<Connection> ConnectionTest::connect(const std::string& name, const std::string& key) {
    return Connection::Connect(path(name), key.empty() ? nullptr : key.data(), static_cast<int>(key.size()));
}

std::string ConnectionTest::run(const std::string& sql) {
    std::shared_ptr<SqlResult> result = connection_->compileSQL(sql.c_str())->execQuery();
    // A first column holding an empty string reads the same as no row.
    return result->eof() ? "" : result->getString(0);
}

int thrownCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const SqlException& e) {
        return e.getCode();
    }
    return 0;
}

}  // namespace sqlite_test
