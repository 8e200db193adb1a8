/*
 * Supplies the converter tests with expectations taken from the schema files instead of the
 * generated structs. readSchema scans a file line by line into a map from struct name to fields;
 * everyFieldSet walks such an entry and writes a value for each field into a memory buffer.
 * writtenFieldIds goes the other way and lists the field ids found in encoded bytes.
 */
#include "thrift_schema.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <rpc/compact_protocol.h>
#include <sstream>
#include <thrift/transport/TBufferTransports.h>
#include "test_folders.h"

namespace schema_convert_test {

using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TType;

SchemaStructs readSchema(const std::string& file) {
    std::ifstream in(std::string(test_folders::source()) + "/src/generate/rpc/" + file);
    // A file that cannot be opened is reported here and yields an empty map.
    EXPECT_TRUE(in.good()) << file;
    SchemaStructs structs;
    const std::regex structStart(R"(^struct (\w+) \{)");
    // Captures id, type and name and passes over the requiredness: "3: optional shared.Sex sex"
    // gives 3, "shared.Sex" and "sex".
    const std::regex field(R"(^\s*(\d+):\s*(?:required\s+|optional\s+)?([\w.<>]+)\s+(\w+))");
    // The struct being read, null outside of one, so numbered lines elsewhere are not collected.
    // The pointer stays valid while structs are added, because a std::map does not move its
    // elements.
    std::vector<SchemaField>* current = nullptr;
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, structStart))
            current = &structs[match[1]];
        else if (line.rfind("}", 0) == 0)
            current = nullptr;
        else if (current && std::regex_search(line, match, field))
            current->push_back({static_cast<int16_t>(std::stoi(match[1])), match[2], match[3]});
    }
    return structs;
}

namespace {

void writeStruct(TCompactProtocol& out, const SchemaStructs& structs, const std::string& name) {
    const auto found = structs.find(name);
    // ASSERT returns from this function only, and it needs a void return type; the caller carries
    // on after the reported failure.
    ASSERT_NE(found, structs.end()) << name;
    out.writeStructBegin(name.c_str());
    for (const SchemaField& field : found->second) {
        const std::string& type = field.type;
        if (type == "string") {
            out.writeFieldBegin(field.name.c_str(), apache::thrift::protocol::T_STRING, field.id);
            out.writeString("值" + std::to_string(field.id) + "ü");
        } else if (type == "i16") {
            out.writeFieldBegin(field.name.c_str(), apache::thrift::protocol::T_I16, field.id);
            out.writeI16(static_cast<int16_t>(-(100 + field.id)));
        } else if (type == "i32" || type.rfind("shared.", 0) == 0) {
            out.writeFieldBegin(field.name.c_str(), apache::thrift::protocol::T_I32, field.id);
            // Types from shared are written as i32, the way Thrift encodes enumerations.
            out.writeI32(field.name == "deviceType" ? 3 : -(1000 + field.id));
        } else if (type.rfind("list<", 0) == 0) {
            // Cuts off "list<" and the closing bracket: "list<MyApp>" has 11 characters, so 5 are
            // taken from position 5, "MyApp". The element has to be a struct of the same map.
            const std::string element = type.substr(5, type.size() - 6);
            out.writeFieldBegin(field.name.c_str(), apache::thrift::protocol::T_LIST, field.id);
            out.writeListBegin(apache::thrift::protocol::T_STRUCT, 2);
            writeStruct(out, structs, element);
            writeStruct(out, structs, element);
            out.writeListEnd();
        } else {
            ADD_FAILURE() << name << "." << field.name << " has a type the tests do not fill: " << type;
        }
        out.writeFieldEnd();
    }
    out.writeFieldStop();
    out.writeStructEnd();
}

}  // namespace

std::string everyFieldSet(const SchemaStructs& structs, const std::string& name) {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    auto protocol = parlo::rpc::compact_protocol(buffer);
    writeStruct(*protocol, structs, name);
    return buffer->getBufferAsString();
}

std::vector<int16_t> writtenFieldIds(const std::string& bytes) {
    auto protocol = parlo::rpc::packet_reader(bytes);
    std::vector<int16_t> ids;
    std::string name;
    TType type;
    int16_t id;
    protocol->readStructBegin(name);
    // The stop marker has no value and no id to collect, so the type is tested before the body
    // runs.
    for (protocol->readFieldBegin(name, type, id); type != apache::thrift::protocol::T_STOP;
         protocol->readFieldBegin(name, type, id)) {
        ids.push_back(id);
        // Passes over the whole value, nested structs included, so their field ids do not mix with
        // the top-level ones.
        protocol->skip(type);
        protocol->readFieldEnd();
    }
    return ids;
}

}  // namespace schema_convert_test
