/*
 * Feeds the full-text tables of people, groups, companies and departments from their source tables
 * inside SQLite's pre-update hook. One list describes each source: its table, its two statements
 * and which columns to index, plain or as pinyin. Opening the database compiles a statement pair
 * per source in list order, and the hook finds the source by table name and uses the pair at the
 * same index. The full-text tables are contentless, so a removal spells the old values again and
 * must arrive at what the insert wrote.
 */
#include "parlo_tables/db_user.h"

#include <cstring>

#include "parlo_core/log.h"
#include "parlo_database/pinyin.h"
#include "parlo_database/statement.h"

namespace parlo::database::user {

// One value of a full-text row: the text of a source column, or the spelling and initials of it
// (two values).
struct FullTextValue {
    // Zero-based position in the source table's CREATE TABLE list, so 1 in `user_info` is
    // `nick_name`. Adding a column before an indexed one there would make the hook index the wrong
    // value.
    int sourceColumn;
    // False takes one SQL parameter, the text itself. True takes two in a row, the spelling and
    // then the initials.
    bool spelled;
};

// A source table and the full-text table fed from it, with its values in binding order after ?1,
// the row id.
struct FullTextSource {
    const char* table;
    // Both statements number their parameters alike, ?1 for the row id and then the values, so
    // bindRow can serve either.
    const char* insertSql;
    const char* deleteSql;
    std::vector<FullTextValue> values;
};

namespace {

// The values of each entry must follow the column order of its two statements. For `user_info`,
// column 1 goes to ?2, 6 to ?3, 7 to ?4, and the spelling and initials of column 1 to ?5 and ?6.
// The order of the entries matters too, since hookStatements_ is matched to this list by index.
const std::vector<FullTextSource>& fullTextSources() {
    static const std::vector<FullTextSource> sources{
        {"user_info",
         "insert into fts_user_info(rowid, nick_name, mobile, home_telephone, nick_pinyin, nick_initial) "
         "values(?1, ?2, ?3, ?4, ?5, ?6)",
         "insert into fts_user_info(fts_user_info, rowid, nick_name, mobile, home_telephone, nick_pinyin, "
         "nick_initial) values('delete', ?1, ?2, ?3, ?4, ?5, ?6)",
         {{1, false}, {6, false}, {7, false}, {1, true}}},
        {"enter_user_info",
         "insert into fts_enter_user_info(rowid, real_name, real_name_pinyin, real_name_initial, office_phone, "
         "mobile) values(?1, ?2, ?3, ?4, ?5, ?6)",
         "insert into fts_enter_user_info(fts_enter_user_info, rowid, real_name, real_name_pinyin, "
         "real_name_initial, office_phone, mobile) values('delete', ?1, ?2, ?3, ?4, ?5, ?6)",
         {{2, false}, {2, true}, {5, false}, {9, false}}},
        {"enter_info",
         "insert into fts_enter_info(rowid, enter_name, enter_name_pinyin, enter_name_initial) "
         "values(?1, ?2, ?3, ?4)",
         "insert into fts_enter_info(fts_enter_info, rowid, enter_name, enter_name_pinyin, enter_name_initial) "
         "values('delete', ?1, ?2, ?3, ?4)",
         {{2, false}, {2, true}}},
        {"friend_info",
         "insert into fts_friend_info(rowid, alias, alias_pinyin, alias_initial) values(?1, ?2, ?3, ?4)",
         "insert into fts_friend_info(fts_friend_info, rowid, alias, alias_pinyin, alias_initial) "
         "values('delete', ?1, ?2, ?3, ?4)",
         {{2, false}, {2, true}}},
        {"group_info",
         "insert into fts_group_info(rowid, group_name, group_name_pinyin, group_name_initial) "
         "values(?1, ?2, ?3, ?4)",
         "insert into fts_group_info(fts_group_info, rowid, group_name, group_name_pinyin, group_name_initial) "
         "values('delete', ?1, ?2, ?3, ?4)",
         {{1, false}, {1, true}}},
        {"group_member_info",
         "insert into fts_group_member_info(rowid, nick_name, nick_name_pinyin, nick_name_initial, member_alias, "
         "member_alias_pinyin, member_alias_initial) values(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
         "insert into fts_group_member_info(fts_group_member_info, rowid, nick_name, nick_name_pinyin, "
         "nick_name_initial, member_alias, member_alias_pinyin, member_alias_initial) "
         "values('delete', ?1, ?2, ?3, ?4, ?5, ?6, ?7)",
         {{2, false}, {2, true}, {3, false}, {3, true}}},
        {"department_info",
         "insert into fts_department_info(rowid, dept_name, dept_name_pinyin, dept_name_initial) "
         "values(?1, ?2, ?3, ?4)",
         "insert into fts_department_info(fts_department_info, rowid, dept_name, dept_name_pinyin, "
         "dept_name_initial) values('delete', ?1, ?2, ?3, ?4)",
         {{2, false}, {2, true}}},
    };
    return sources;
}

// The source columns of a row as UTF-8 text (NULL as empty), read before any nested write: such
// a write ends SQLite's access to the row's pre-update values.
std::vector<std::string> readValues(sqlite::IHookApi& api, const FullTextSource& source, bool oldRow) {
    std::vector<std::string> values;
    // One text is read per listed value, so result i belongs to source.values[i]. A column listed
    // both plain and spelled is read twice: `enter_info` yields its name two times, once for each
    // use.
    values.reserve(source.values.size());
    for (const FullTextValue& value : source.values)
        values.push_back(oldRow ? api.getOldText(value.sourceColumn) : api.getNewText(value.sourceColumn));
    return values;
}

// DBBase runs this list at each open, so each statement has to tolerate what already exists. IF
// NOT EXISTS also means that a column added to a list here reaches new files only; an existing
// table keeps its old columns. The order of the columns is fixed by the positions in
// fullTextSources().
const std::vector<std::string>& createSqls() {
    static const std::vector<std::string> sqls{
        "CREATE TABLE IF NOT EXISTS `sync_version_info` (`id` INTEGER, `module_type` INTEGER, "
        "`sync_type` INTEGER DEFAULT 0, `local_version` INTEGER DEFAULT 0, `server_version` INTEGER DEFAULT 0, "
        "`update_time` INTEGER DEFAULT 0, PRIMARY KEY(`id`, `module_type`, `local_version`, `server_version`));",
        "CREATE TABLE IF NOT EXISTS `user_info` (`user_id` INTEGER PRIMARY KEY, `nick_name` TEXT, "
        "`personal_signature` TEXT, `real_name` TEXT, `sex` INTEGER, `avatar` TEXT, `mobile` TEXT, "
        "`home_telephone` TEXT, `email` TEXT, `birthday` TEXT, `personal_intro` TEXT, `authorize_flag` INTEGER, "
        "`open_invitation` INTEGER, `open_information` INTEGER, `refuse_stranger` INTEGER, `bind_mobile` TEXT, "
        "`bind_email` TEXT, `extend` TEXT, `update_time` INTEGER DEFAULT 0);",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_user_info` USING fts5(`nick_name`, `mobile`, `home_telephone`, "
        "`nick_pinyin`, `nick_initial`, tokenize='single', content='');",
        "CREATE TABLE IF NOT EXISTS `user_version` (`module_name` TEXT NOT NULL UNIQUE, "
        "`module_version` INTEGER DEFAULT 0, PRIMARY KEY(`module_name`));",
        "CREATE TABLE IF NOT EXISTS `group_info` (`group_id` INTEGER PRIMARY KEY, `group_name` TEXT, "
        "`user_id` INTEGER, `nick_name` TEXT, `user_avatar` TEXT, `avatar` TEXT, `synopsis` TEXT, "
        "`bulletin` TEXT, `numbers` INTEGER, `identity_verification` INTEGER, `open_invitation` INTEGER, "
        "`show_record` INTEGER, `attribute` INTEGER, `group_type` INTEGER, `group_size` INTEGER, "
        "`group_state` INTEGER, `enter_id` INTEGER, `dept_id` TEXT, `member_invitationFlag` INTEGER, "
        "`all_forbit_talk` INTEGER, `reminder` INTEGER, `reminder_strategy` INTEGER, `extend` TEXT, "
        "`group_version` INTEGER DEFAULT 0, `update_time` INTEGER DEFAULT 0, `download_time` INTEGER DEFAULT 0);",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_group_info` USING fts5(`group_name`, `group_name_pinyin`, "
        "`group_name_initial`, tokenize='single', content='');",
        "CREATE TABLE IF NOT EXISTS `group_member_info` (`group_id` INTEGER NOT NULL, `user_id` INTEGER NOT NULL, "
        "`nick_name` TEXT, `member_alias` TEXT, `member_identity` INTEGER, `forbid_talk` INTEGER, "
        "`expired` INTEGER, `extend` TEXT, PRIMARY KEY(`group_id`, `user_id`));",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_group_member_info` USING fts5(`nick_name`, `nick_name_pinyin`, "
        "`nick_name_initial`, `member_alias`, `member_alias_pinyin`, `member_alias_initial`, tokenize='single', "
        "content='');",
        "CREATE TABLE IF NOT EXISTS `enter_info` (`enter_id` INTEGER PRIMARY KEY, `sid` TEXT, `enter_name` TEXT, "
        "`short_name` TEXT, `user_id` INTEGER, `telephone` TEXT, `fax` TEXT, `address` TEXT, `postcode` TEXT, "
        "`website` TEXT, `industryId` INTEGER, `synopsis` TEXT, `open_invitation` INTEGER, "
        "`open_information` INTEGER, `state` INTEGER, `join_time` INTEGER, `extend` TEXT, "
        "`version` INTEGER DEFAULT 0, `update_time` INTEGER DEFAULT 0, `download_time` INTEGER DEFAULT 0);",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_enter_info` USING fts5(`enter_name`, `enter_name_pinyin`, "
        "`enter_name_initial`, tokenize='single', content='');",
        "CREATE TABLE IF NOT EXISTS `department_info` (`enter_id` INTEGER NOT NULL, `dept_id` TEXT NOT NULL, "
        "`dept_name` TEXT, `parent_id` TEXT, `sort_no` INTEGER, `synopsis` TEXT, `extend` TEXT, "
        "`user_count` INTEGER, `update_time` INTEGER DEFAULT 0, PRIMARY KEY(`enter_id`, `dept_id`));",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_department_info` USING fts5(`dept_name`, `dept_name_pinyin`, "
        "`dept_name_initial`, tokenize='single', content='');",
        "CREATE TABLE IF NOT EXISTS `enter_user_info` (`enter_id` INTEGER, `user_id` INTEGER, `real_name` TEXT, "
        "`identity` INTEGER, `staffid` TEXT, `office_phone` TEXT, `office_phone_ext` TEXT, `fax` TEXT, "
        "`email` TEXT, `mobile` TEXT, `state` INTEGER, `extend` TEXT, `update_time` INTEGER DEFAULT 0, "
        "PRIMARY KEY(`enter_id`, `user_id`));",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_enter_user_info` USING fts5(`real_name`, `real_name_pinyin`, "
        "`real_name_initial`, `office_phone`, `mobile`, tokenize='single', content='');",
        "CREATE TABLE IF NOT EXISTS `dept_member_info` (`enter_id` INTEGER NOT NULL, `dept_id` TEXT NOT NULL, "
        "`user_id` INTEGER NOT NULL, `sort_no` INTEGER, `identity` INTEGER, `position` TEXT, `extend` TEXT, "
        "`update_time` INTEGER DEFAULT 0, PRIMARY KEY(`enter_id`, `dept_id`, `user_id`));",
        "CREATE TABLE IF NOT EXISTS `friend_info` (`user_id` INTEGER PRIMARY KEY, `group_id` INTEGER, "
        "`friend_alias` TEXT, `state` INTEGER, `extend` TEXT, `update_time` INTEGER DEFAULT 0);",
        "CREATE VIRTUAL TABLE IF NOT EXISTS `fts_friend_info` USING fts5(`alias`, `alias_pinyin`, "
        "`alias_initial`, tokenize='single', content='');",
        "CREATE TABLE IF NOT EXISTS `friend_group` (`group_id` INTEGER PRIMARY KEY, `group_name` TEXT, "
        "`sort_number` INTEGER, `type` INTEGER, `extend` TEXT);",
        "CREATE INDEX IF NOT EXISTS `group_member_user_id` ON `group_member_info` (`user_id`);",
        "CREATE INDEX IF NOT EXISTS `select_dept_user_index` ON `dept_member_info` (`enter_id`, `user_id`);",
        "CREATE INDEX IF NOT EXISTS `select_dept_index` ON `department_info` (`enter_id`, `parent_id`);",
        "CREATE INDEX IF NOT EXISTS `dept_member_update_time` ON `dept_member_info` (`update_time`);",
        "CREATE INDEX IF NOT EXISTS `enter_user_update_time` ON `enter_user_info` (`update_time`);",
        "CREATE INDEX IF NOT EXISTS `user_update_time` ON `user_info` (`update_time`);",
    };
    return sqls;
}

// Built when the library loads, like the message database's list.
const std::vector<std::string>& schemaAtLoad = createSqls();

}  // namespace

DBUser::DBUser() : DBBase("u_", "user_") {}

// A function-local static, created on the first call, with C++ guaranteeing that threads calling
// at once get the same finished object.
DBUser* DBUser::getInstance() {
    static DBUser instance;
    return &instance;
}

std::vector<std::string> DBUser::getCreateSqls() const {
    return createSqls();
}

bool DBUser::onDatabaseUpdate(int oldVersion, int newVersion) {
    PARLO_LOGI << " oldVersion=" << oldVersion << " newVersion=" << newVersion;
    return false;
}

void DBUser::prepareHookStatements() {
    // Filled in a local first: if a compile throws, hookStatements_ stays as it was instead of
    // holding the pairs of only some sources, which onPreUpdate would index past.
    std::vector<HookStatements> statements;
    for (const FullTextSource& source : fullTextSources())
        statements.push_back({compileSQL(source.insertSql), compileSQL(source.deleteSql)});
    hookStatements_ = std::move(statements);
}

void DBUser::releaseHookStatements() {
    // An empty list makes onPreUpdate return before it looks for a source, so no statement of the
    // closed connection is used afterwards. Rows changed without these statements get no full-text
    // entry.
    hookStatements_.clear();
}

void DBUser::onPreUpdate(sqlite::IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                         std::int64_t newRowid) {
    // Throws when the database is not open, before anything of this class is read.
    DBBase::onPreUpdate(api, op, table, oldRowid, newRowid);
    if (table == nullptr || hookStatements_.empty()) return;
    const auto& sources = fullTextSources();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Tables without a full-text partner fall through the loop untouched. So do the hook's own
        // writes, whose table names start with "fts_", and the hook does not feed itself.
        if (std::strcmp(table, sources[i].table) != 0) continue;
        feedFullText(sources[i], hookStatements_[i], api, op, oldRowid, newRowid);
        return;
    }
}

// Writes into two member buffers shared by all names, so a result lasts only until the next call
// and has to be bound before that. The name is passed as a C string and therefore ends at its
// first zero byte.
void DBUser::spell(const std::string& name) {
    // Emptied first: toPinyin leaves the buffers as they are for a missing text, and a row must
    // never index the previous name's spelling, or its later delete would not match (a contentless
    // table keeps ghost entries then). A NULL name is read as the empty text.
    spelling_[0] = '\0';
    initials_[0] = '\0';
    toPinyin(name.c_str(), spelling_.data(), spelling_.size(), initials_.data(), initials_.size());
}

// Fills one statement of a source, insert or remove alike. For `group_member_info` the row id is
// ?1, the nickname ?2 with its spelling and initials in ?3 and ?4, and the alias ?5 with ?6 and
// ?7. `values` must come from readValues() for the same source, as the two are read side by side.
void DBUser::bindRow(sqlite::Statement& statement, const FullTextSource& source, std::int64_t rowid,
                     const std::vector<std::string>& values) {
    statement.bind(1, rowid);
    // Counts parameters apart from i, because a spelled value moves it on by two and a plain one
    // by one.
    int index = 2;
    for (std::size_t i = 0; i < source.values.size(); ++i) {
        if (!source.values[i].spelled) {
            statement.bind(index++, values[i]);
            continue;
        }
        // Binding copies, so the next name may be spelled into the same buffers.
        spell(values[i]);
        statement.bind(index++, spelling_.data());
        statement.bind(index++, initials_.data());
    }
}

// Turns one row change into full-text writes: an insert adds an entry, a delete removes it, and an
// update does both. An SQL error is not caught here and leaves through onPreUpdate.
void DBUser::feedFullText(const FullTextSource& source, HookStatements& statements, sqlite::IHookApi& api,
                          int op, std::int64_t oldRowid, std::int64_t newRowid) {
    if (!statements.insert || !statements.remove) return;
    switch (op) {
        case sqlite::kHookInsert:
            // readValues() is an argument, so the row is read in full before the statement runs.
            // The entry gets the source row's id, which for `user_info` is the `user_id` itself,
            // its INTEGER PRIMARY KEY.
            bindRow(*statements.insert, source, newRowid, readValues(api, source, false));
            statements.insert->execDML();
            return;
        case sqlite::kHookUpdate: {
            // Both versions of the row are read before either statement runs, since the first
            // nested write ends access to them.
            const std::vector<std::string> before = readValues(api, source, true);
            const std::vector<std::string> after = readValues(api, source, false);
            // The two statements are separate objects with their own bound copies, so both can be
            // prepared here although they share the spelling buffers. The values are not compared,
            // so an update that touches no indexed column also removes the entry and writes the
            // same one again.
            bindRow(*statements.remove, source, oldRowid, before);
            bindRow(*statements.insert, source, newRowid, after);
            // The old entry goes before the new one is added, as the two share a row id unless the
            // update changed it.
            statements.remove->execDML();
            statements.insert->execDML();
            return;
        }
        case sqlite::kHookDelete:
            // The text is rebuilt from the old values, spelling included, so toPinyin has to give
            // the same result for a name as when it was indexed. A change in its output would keep
            // entries already in a file from matching their removal.
            bindRow(*statements.remove, source, oldRowid, readValues(api, source, true));
            statements.remove->execDML();
            return;
        default:
            return;
    }
}

}  // namespace parlo::database::user
