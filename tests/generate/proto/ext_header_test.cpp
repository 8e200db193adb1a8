#include <ext_header_forms.h>
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ext_header.h>
#include <proto/parse.h>
#include <string>

namespace {

// The hand-read forms and those left to the generic reader alike: a header reads as
// proto::ParseMessage reads it, into a header cleared first, and fails where it fails.
TEST(ExtHeaderReader, EveryFormReadsAsTheGenericReaderReadsIt) {
    for (const ExtHeaderForm& c : ext_header_forms()) {
        SCOPED_TRACE(c.name);
        proto::ExtHeader expected;
        const bool parses = proto::ParseMessage(c.ext, expected);
        proto::ExtHeader read;
        read.set_seq_no(77);
        read.set_data_ori_len(5);
        ASSERT_EQ(proto::ParseExtHeader(c.ext, read), parses);
        if (parses) {
            EXPECT_EQ(read.SerializeAsString(), expected.SerializeAsString());
        }
    }
}

}  // namespace
