// The enterprise service end to end in one process: clients over the multiplexed compact
// protocol, the service's processor registered under its name, a test handler.

#include <gtest/gtest.h>
#include <rpc/EnterService.h>
#include <rpc/shared_constants.h>
#include <stdexcept>
#include <string>
#include <thrift/TApplicationException.h>
#include <thrift/async/TConcurrentClientSyncInfo.h>
#include <thrift/processor/TMultiplexedProcessor.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <vector>

#include "enterprise_namespaces.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::TApplicationException;

enter::DepartmentUserTree member(int32_t user_number, int32_t sort_no) {
    enter::DepartmentUserTree m;
    m.__set_userNumber(user_number);
    m.__set_sortNo(sort_no);
    m.__set_identity(1);
    return m;
}

class Directory : public enter::EnterServiceNull {
public:
    void getDepartmentInfoTree(enter::DepartmentInfoTreeResult& result, int32_t enter_id,
                               const std::string& dept_id, bool contain_childs) override {
        tree_asked = {std::to_string(enter_id), dept_id, contain_childs ? "childs" : "flat"};
        enter::DepartmentInfoTree north;
        north.__set_deptId("3");
        north.__set_deptName("North");
        north.__set_sortNo(0);
        north.__set_users({member(101, 1), member(102, 2)});
        enter::DepartmentInfoTree sales;
        sales.__set_deptId(dept_id);
        sales.__set_deptName("Sales");
        sales.__set_sortNo(1);
        sales.__set_depts({north});
        sales.__set_users({member(100, 0)});
        result.__set_resultcode(200);
        result.__set_result(sales);
    }

    void addUserToDept(shared::Result& result, int32_t enter_id, const std::string& dept_id,
                       const std::vector<int32_t>& user_numbers) override {
        added = {enter_id, dept_id, user_numbers};
        result.__set_resultcode(200);
        result.__set_resultmsg("added");
    }

    void getEnterInfo(enter::EnterInfoResult& result, int32_t) override {
        result.__set_resultcode(200);  // filled, then failing: nothing of it may travel
        throw std::runtime_error("enterprise store unavailable");
    }

    std::vector<std::string> tree_asked;
    struct {
        int32_t enter_id = 0;
        std::string dept_id;
        std::vector<int32_t> user_numbers;
    } added;
};

class RpcEnterpriseService : public ::testing::Test {
protected:
    RpcEnterpriseService() {
        auto processor = std::make_shared<apache::thrift::TMultiplexedProcessor>();
        processor->registerProcessor(shared::g_shared_constants.ENTER_SERVICE_NAME,
                                     std::make_shared<enter::EnterServiceProcessor>(directory_));
        transport_ = std::make_shared<rpc_test::LoopbackTransport>(rpc_test::serve(processor));
    }

    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol() {
        return std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(
            parlo::rpc::compact_protocol(transport_), shared::g_shared_constants.ENTER_SERVICE_NAME);
    }

    std::shared_ptr<Directory> directory_ = std::make_shared<Directory>();
    std::shared_ptr<rpc_test::LoopbackTransport> transport_;
};

TEST_F(RpcEnterpriseService, ReadCallBringsTheDepartmentTree) {
    enter::EnterServiceClient client(protocol());
    enter::DepartmentInfoTreeResult result;
    client.getDepartmentInfoTree(result, 10, "1", true);

    EXPECT_EQ(directory_->tree_asked, (std::vector<std::string>{"10", "1", "childs"}));
    EXPECT_EQ(result.resultcode, 200);
    ASSERT_TRUE(result.__isset.result);
    const enter::DepartmentInfoTree& sales = result.result;
    EXPECT_EQ(sales.deptName, "Sales");
    ASSERT_EQ(sales.users.size(), 1u);
    EXPECT_EQ(sales.users[0].userNumber, 100);
    ASSERT_EQ(sales.depts.size(), 1u);
    EXPECT_EQ(sales.depts[0].deptName, "North");
    ASSERT_EQ(sales.depts[0].users.size(), 2u);
    EXPECT_EQ(sales.depts[0].users[1].userNumber, 102);
    EXPECT_EQ(sales.depts[0].users[1].sortNo, 2);
    EXPECT_EQ(sales.depts[0].users[1].identity, 1);
    EXPECT_FALSE(sales.depts[0].__isset.depts);
}

TEST_F(RpcEnterpriseService, CommandCallThroughTheConcurrentClientCarriesItsArguments) {
    enter::EnterServiceConcurrentClient client(
        protocol(), std::make_shared<apache::thrift::async::TConcurrentClientSyncInfo>());
    shared::Result result;
    client.addUserToDept(result, 10, "3", {102, 101, 102});

    EXPECT_EQ(directory_->added.enter_id, 10);
    EXPECT_EQ(directory_->added.dept_id, "3");
    EXPECT_EQ(directory_->added.user_numbers, (std::vector<int32_t>{102, 101, 102}));
    EXPECT_EQ(result.resultcode, 200);
    EXPECT_EQ(result.resultmsg, "added");
}

TEST_F(RpcEnterpriseService, FailingHandlerReachesTheCallerAsAnException) {
    enter::EnterServiceClient client(protocol());
    enter::EnterInfoResult result;
    try {
        client.getEnterInfo(result, 10);
        ADD_FAILURE() << "the call succeeded";
    } catch (const TApplicationException& e) {
        EXPECT_EQ(e.getType(), TApplicationException::UNKNOWN);
        EXPECT_STREQ(e.what(), "enterprise store unavailable");
    }
    EXPECT_EQ(result.resultcode, 0);
}

}  // namespace
