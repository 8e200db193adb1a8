#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// The RPC structs as the schema files declare them, read independently of the generated code,
// so the tests know every field a converter has to carry.
namespace schema_convert_test {

struct SchemaField {
    int16_t id = 0;
    std::string type;  // "string", "i32", "i16", "shared.Sex", "list<MyApp>" ...
    std::string name;
};

using SchemaStructs = std::map<std::string, std::vector<SchemaField>>;

// The structs of src/generate/rpc/<file>.thrift.
SchemaStructs readSchema(const std::string& file);

// The compact-protocol bytes of struct `name` with every field present and set to a value no
// default has: texts "值<id>ü", i32 -(1000 + id), i16 -(100 + id), lists of two elements. A field
// named deviceType gets 3 (iOS), a value the device mapping keeps.
std::string everyFieldSet(const SchemaStructs& structs, const std::string& name);

// The field ids of the top-level struct in compact-protocol bytes, in the order written.
std::vector<int16_t> writtenFieldIds(const std::string& bytes);

}  // namespace schema_convert_test
