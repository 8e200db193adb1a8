// Build-time tool: reads the compiled schema (a FileDescriptorSet written by protoc) and writes
// the field table the long-connection reader works from, so that the SDK itself needs only
// the lite runtime, which has no descriptors.
//
// usage: proto_shape_table_writer <schema.desc> <output.cpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <google/protobuf/descriptor.pb.h>
#include <map>
#include <string>
#include <vector>

namespace {

using google::protobuf::DescriptorProto;
using google::protobuf::FieldDescriptorProto;

struct Message {
    std::string type_name;  // "proto.ExtHeader"
    std::vector<FieldDescriptorProto> fields;
};

void collect(const std::string& scope, const DescriptorProto& message, std::vector<Message>& out) {
    const std::string type_name = scope + "." + message.name();
    Message entry{type_name, {message.field().begin(), message.field().end()}};
    std::sort(entry.fields.begin(), entry.fields.end(),
              [](const auto& a, const auto& b) { return a.number() < b.number(); });
    out.push_back(std::move(entry));
    for (const DescriptorProto& nested : message.nested_type()) {
        collect(type_name, nested, out);
    }
}

// The wire type a field is declared with; empty for the kinds the schema does not use.
const char* wire_type_of(FieldDescriptorProto::Type type) {
    switch (type) {
        case FieldDescriptorProto::TYPE_INT32:
        case FieldDescriptorProto::TYPE_INT64:
        case FieldDescriptorProto::TYPE_UINT32:
        case FieldDescriptorProto::TYPE_UINT64:
        case FieldDescriptorProto::TYPE_SINT32:
        case FieldDescriptorProto::TYPE_SINT64:
        case FieldDescriptorProto::TYPE_BOOL:
        case FieldDescriptorProto::TYPE_ENUM:
            return "kVarint";
        case FieldDescriptorProto::TYPE_FIXED64:
        case FieldDescriptorProto::TYPE_SFIXED64:
        case FieldDescriptorProto::TYPE_DOUBLE:
            return "kFixed64";
        case FieldDescriptorProto::TYPE_FIXED32:
        case FieldDescriptorProto::TYPE_SFIXED32:
        case FieldDescriptorProto::TYPE_FLOAT:
            return "kFixed32";
        case FieldDescriptorProto::TYPE_STRING:
        case FieldDescriptorProto::TYPE_BYTES:
        case FieldDescriptorProto::TYPE_MESSAGE:
            return "kLengthDelimited";
        default:
            return "";
    }
}

bool is_number(FieldDescriptorProto::Type type) {
    return type != FieldDescriptorProto::TYPE_STRING && type != FieldDescriptorProto::TYPE_BYTES &&
           type != FieldDescriptorProto::TYPE_MESSAGE && type != FieldDescriptorProto::TYPE_GROUP;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema.desc> <output.cpp>\n", argv[0]);
        return 2;
    }
    google::protobuf::FileDescriptorSet schema;
    std::ifstream in(argv[1], std::ios::binary);
    if (!schema.ParseFromIstream(&in)) {
        std::fprintf(stderr, "%s: cannot read the schema %s\n", argv[0], argv[1]);
        return 1;
    }

    std::vector<Message> messages;
    for (const auto& file : schema.file()) {
        for (const DescriptorProto& message : file.message_type()) {
            collect(file.package(), message, messages);
        }
    }
    std::sort(messages.begin(), messages.end(),
              [](const Message& a, const Message& b) { return a.type_name < b.type_name; });
    std::map<std::string, std::size_t> index_of;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        index_of["." + messages[i].type_name] = i;
    }

    std::string fields;
    std::string shapes;
    std::size_t first_field = 0;
    for (const Message& message : messages) {
        for (const FieldDescriptorProto& field : message.fields) {
            const char* wire_type = wire_type_of(field.type());
            if (*wire_type == '\0') {
                std::fprintf(stderr, "%s: %s.%s has a field kind the reader does not handle\n", argv[0],
                             message.type_name.c_str(), field.name().c_str());
                return 1;
            }
            const bool packable =
                field.label() == FieldDescriptorProto::LABEL_REPEATED && is_number(field.type());
            const std::string nested = field.type() == FieldDescriptorProto::TYPE_MESSAGE
                                           ? std::to_string(index_of.at(field.type_name()))
                                           : "kNotMessage";
            fields += "    {" + std::to_string(field.number()) + ", WireType::" + wire_type + ", " +
                      (packable ? "true" : "false") + ", " + nested + "},  // " + message.type_name + "." +
                      field.name() + "\n";
        }
        shapes += "    {\"" + message.type_name + "\", " + std::to_string(first_field) + ", " +
                  std::to_string(message.fields.size()) + "},\n";
        first_field += message.fields.size();
    }

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Written at build time from the long-connection schema; do not edit.\n\n"
        << "#include \"message_shape.h\"\n\n"
        << "namespace proto::wire {\n\n"
        << "const FieldShape kFieldShapes[] = {\n"
        << fields << "};\n\n"
        << "const MessageShape kMessageShapes[] = {\n"
        << shapes << "};\n\n"
        << "const std::uint32_t kMessageShapeCount = " << messages.size() << ";\n\n"
        << "}  // namespace proto::wire\n";
    return out.good() ? 0 : 1;
}
