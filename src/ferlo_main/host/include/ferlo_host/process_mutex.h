#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ferlo_host/global_data_view.h"
#include "winport/named_mutex.h"

namespace ferlo {

// One account may be signed in by only one copy of the host: a login-in-progress mutex while a
// login request runs, and logged-in mutexes for each identifier of the signed-in user. Names are
// the MD5 hex of the channel id plus the account, so they are per product channel, and they live
// in the namespace of the service the copy signs in to: one account of two services (two
// checkouts' local services, two installations on one machine) is two accounts. UI thread only.
class process_mutex {
public:
    using sid_source = std::function<std::wstring()>;
    using user_source = std::function<signed_in_user()>;
    // The text naming the service signed in to; empty: the machine's one namespace.
    using service_source = std::function<std::wstring()>;

    process_mutex(sid_source sid, user_source user, service_source service = {});

    // The host's object, reading the sid and the signed-in user through the main object.
    static process_mutex& instance();

    // True when another login of `account` is running or it is signed in somewhere.
    bool IsUserLogging(const wchar_t* account);
    // Takes the login-in-progress mutex; false when another process holds it (the login must
    // then stop) or it cannot be made.
    bool SetUserLogging(const wchar_t* account);
    void ReleaseUserLogging();
    // Takes the logged-in mutexes of the signed-in user's three identifiers, releasing those of
    // identifiers that changed. The host windows also know it as CreateLoginMutexes.
    void SetUserLogin();
    void CreateLoginMutexes() { SetUserLogin(); }
    void CreateProceeMutex(const std::wstring& identifier);
    void ReleaseProcessMutex(const std::wstring& identifier);
    void ReleaseAllProcessMutex();

    // The two mutex names, exposed for tests and diagnostics.
    std::wstring logging_name(const std::wstring& account) const;
    std::wstring login_name(const std::wstring& identifier) const;

private:
    // The mutex of `name` in the service's namespace.
    std::wstring scoped(const std::wstring& name) const;
    bool probe(const std::wstring& name) const;
    void replace_identifier(std::wstring& kept, const std::wstring& current);

    sid_source sid_;
    user_source user_;
    service_source service_;
    std::map<std::wstring, std::unique_ptr<winport::NamedMutex>> mutex_table_;
    std::wstring user_id_text_;
    std::wstring login_name1_;
    std::wstring login_name2_;
    std::wstring m_strLoggingAccount;
    std::unique_ptr<winport::NamedMutex> logging_mutex_;
};

// What the login window does before it sends a login request.
enum class login_gate {
    proceed,            // this process now holds the account's login-in-progress mutex
    already_signed_in,  // another copy is logging in or signed in with the account
    refused,            // empty account, or the mutex went to another process meanwhile
};
login_gate begin_login(process_mutex& mutexes, const wchar_t* account);

// The servers the data folder's "web_srv.ini" names for signing in ([client_data_config] lgs_addr,
// lgs_port, im_addr, im_port), as one text; empty when it names none.
std::wstring sign_in_service(const std::wstring& data_folder);

}  // namespace ferlo
