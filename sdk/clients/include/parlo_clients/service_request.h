#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "parlo/service/result/base_result.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/base_service_thrift_ex.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/result_codes.h"

namespace parlo::service {

// Whether doService writes an argument's value to its log line. By default numbers and
// enumerations are shown and a text by its length only (" <name>.size()=<n>,"), since a text
// may be private (an account, a mobile number, a name, a message); a row opts a text in with
// `shown` when it is an id, a code or a type. Secrets (passwords, tokens) and the values a
// method's description keeps out are `unlogged`; `byLength` says the default out loud.
enum class Logged { byType, yes, no, length };
inline constexpr Logged shown = Logged::yes;
inline constexpr Logged unlogged = Logged::no;
inline constexpr Logged byLength = Logged::length;

// One argument of a method: the pargs member that points at it on the wire, the name it is
// logged under, and the type doService takes it as (`Param`) when that differs from the wire
// type (an SDK enumeration in place of the schema's).
template <class Pargs, class Field, class Param>
struct Argument {
    using pargs_type = Pargs;
    using field_type = Field;
    using param_type = Param;

    const Field* Pargs::*member;
    const char* name;
    Logged logged = Logged::byType;
};

template <class Param = void, class Pargs, class Field>
constexpr auto argument(const Field* Pargs::*member, const char* name, Logged logged = Logged::byType) {
    using P = std::conditional_t<std::is_void_v<Param>, Field, Param>;
    return Argument<Pargs, Field, P>{member, name, logged};
}

// The types a row names: the generated pargs and presult structs, the reply struct and the
// result record.
template <class ArgsT, class PresultT, class ReplyT, class RecordT>
struct MethodTypes {
    using Args = ArgsT;
    using Presult = PresultT;
    using Reply = ReplyT;
    using Record = RecordT;
};

namespace detail {

// The value as a log line shows it: numbers as numbers (also 8-bit ones), enumerations by number.
template <class T>
decltype(auto) loggable(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return +static_cast<std::underlying_type_t<T>>(value);
    else if constexpr (std::is_integral_v<T>)
        return +value;
    else {
        static_assert(std::is_same_v<T, std::string>, "an argument of this type has no log form yet");
        return value;
    }
}

// How an argument of wire type `Field` is logged once the default is applied.
template <class Field>
constexpr Logged resolved(Logged logged) {
    if (logged != Logged::byType) return logged;
    return std::is_same_v<Field, std::string> ? Logged::length : Logged::yes;
}

template <class Arguments>
struct FieldsOf;
template <class... A>
struct FieldsOf<std::tuple<A...>> {
    using type = std::tuple<typename A::field_type...>;
};

}  // namespace detail

// The common shape of a request class calling one RPC method, over a row that describes the
// method:
//   service, method         the multiplexed service name and the method name;
//   Args, Presult, Reply    the generated pargs and presult structs and the reply struct;
//   Record                  the result record handed to the callback;
//   arguments               a tuple of `argument(...)`, in the method's field order;
//   fill(record, reply)     (optional) the payload conversion, run whatever the code;
//   logsOnly                (optional, true) the completion only logs: no record, no callback;
//   handleDB(fields...)     (optional) the local store's change after a 200, given the stored
//                           arguments; it runs once the callback has returned.
// A change request needing more than its arguments overrides handleDB() instead.
// Each request is a class of its own deriving from this (de-duplication keys on the class), and
// its log lines carry that class's full name.
template <class Row>
class ServiceRequest
    : public BaseServiceThriftEx<typename Row::Args, typename Row::Presult, typename Row::Reply> {
    using Base = BaseServiceThriftEx<typename Row::Args, typename Row::Presult, typename Row::Reply>;
    using Arguments = std::remove_cvref_t<decltype(Row::arguments)>;
    using Fields = typename detail::FieldsOf<Arguments>::type;
    static constexpr std::size_t arity = std::tuple_size_v<Arguments>;

public:
    ServiceRequest() : Base(Row::service, Row::method) {}

    using Reply = typename Row::Reply;

    // Stores the arguments, logs them and queues the call; the request's id.
    template <class... Params>
    requires(sizeof...(Params) == arity) std::uint32_t doService(const Params&... params) {
        return start(std::string(), params...);
    }

    // The pargs point at the stored fields; nothing is copied again.
    void onServiceThread() override {
        typename Row::Args args;
        bind(args, std::make_index_sequence<arity>{});
        this->writeArgs(args);
    }

    void onCompleted(typename Row::Reply& completed) override {
        logCompleted(completed);
        if constexpr (requires { Row::logsOnly; }) {
            static_assert(Row::logsOnly);
        } else {
            deliver(completed);
            if (completed.resultcode == RESULT_SUCCESS) handleDB();
        }
    }

protected:
    // The local store's copy of a change the service accepted (a 200); runs after the callback,
    // so a caller reading the store inside its callback still sees the old values. By default
    // the row's static handleDB given the stored arguments, when it has one.
    virtual void handleDB() {
        if constexpr (requires { std::apply(Row::handleDB, fields_); }) std::apply(Row::handleDB, fields_);
    }

    // doService with `extraLog` (" <name>=<value>," of a class's own member) ending its line.
    template <class... Params>
    requires(sizeof...(Params) == arity) std::uint32_t
        start(const std::string& extraLog, const Params&... params) {
        store(std::index_sequence_for<Params...>{}, params...);
        PARLO_LOG_AS(log::info, functionName("doService"))
            << " reqid=" << this->getReqid() << "," << argumentsText(std::make_index_sequence<arity>{})
            << extraLog;
        return this->beginService(true);
    }

    // The arguments stored without starting: a request made only to have its completion run.
    template <class... Params>
    requires(sizeof...(Params) == arity) void storeArguments(const Params&... params) {
        store(std::index_sequence_for<Params...>{}, params...);
    }

    // The synchronous form, for the classes a request runs inside its own call: a request of
    // class `Self` made on this thread, sent and read here, never filed, never called back and
    // never cancelled; its reply, or the failure's code and text with every other field default.
    template <class Self, class... Params>
    requires(sizeof...(Params) == arity) static Reply runBlock(const Params&... params) {
        Self request;
        ServiceRequest& self = request;
        self.store(std::index_sequence_for<Params...>{}, params...);
        PARLO_LOG_AS(log::info, self.functionName("doServiceBlock"))
            << self.argumentsText(std::make_index_sequence<arity>{});
        self.onServiceThread();
        return self.reply;
    }

    // The stored argument `I`, in the method's field order.
    template <std::size_t I>
    const auto& stored() const {
        return std::get<I>(fields_);
    }

    void logCompleted(const Reply& completed) const {
        PARLO_LOG_AS(log::info, functionName("onCompleted"))
            << " reqid=" << this->getReqid() << ", code=" << completed.resultcode
            << ", message=" << completed.resultmsg;
    }

    // "<the request class's full name>::<member>".
    std::string functionName(const char* member) const {
        return common::Utils::demangle(typeid(*this).name()) + "::" + member;
    }

    // A result record made from a reply: its code, its text and, for the row's own record, the
    // row's payload conversion.
    template <class Result = typename Row::Record>
    static std::shared_ptr<Result> recordOf(const Reply& completed) {
        auto record = std::make_shared<Result>();
        record->resultcode = completed.resultcode;
        record->resultmsg = common::Utils::toUnicode(completed.resultmsg);
        if constexpr (std::is_same_v<Result, typename Row::Record> &&
                      requires { Row::fill(*record, completed); })
            Row::fill(*record, completed);
        return record;
    }

    // The result record from the reply, handed to the caller's callback.
    void deliver(const Reply& completed) {
        manager::handlerMgr.callback(this->getReqid(), recordOf(completed));
    }

private:
    template <std::size_t... I, class... Params>
    void store(std::index_sequence<I...>, const Params&... params) {
        ((std::get<I>(fields_) = static_cast<std::tuple_element_t<I, Fields>>(
              static_cast<typename std::tuple_element_t<I, Arguments>::param_type>(params))),
         ...);
    }

    // " <name>=<value>," for each logged argument, as the caller gave it.
    template <std::size_t... I>
    std::string argumentsText(std::index_sequence<I...>) const {
        std::ostringstream line;
        (
            [&] {
                using Argument = std::tuple_element_t<I, Arguments>;
                constexpr Logged logged =
                    detail::resolved<typename Argument::field_type>(std::get<I>(Row::arguments).logged);
                if constexpr (logged == Logged::yes)
                    line << " " << std::get<I>(Row::arguments).name << "="
                         << detail::loggable(static_cast<typename Argument::param_type>(std::get<I>(fields_)))
                         << ",";
                else if constexpr (logged == Logged::length)
                    line << " " << std::get<I>(Row::arguments).name
                         << ".size()=" << std::get<I>(fields_).size() << ",";
            }(),
            ...);
        return line.str();
    }

    template <std::size_t... I>
    void bind(typename Row::Args& args, std::index_sequence<I...>) {
        ((args.*(std::get<I>(Row::arguments).member) = &std::get<I>(fields_)), ...);
    }

    Fields fields_;
};

}  // namespace parlo::service
