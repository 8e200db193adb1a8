# Build step of one schema: runs the thrift compiler, then
# - makes the generated readers grow a list as its elements arrive (rpc/list_reading.h) instead
#   of sizing it by the count the peer announced;
# - makes the generated synchronous and concurrent clients fail on a reply of the wrong message
#   type or method name (as generated, such a reply is skipped and the client then reads its
#   result from whatever input follows);
# - drops the printing declarations that no_ostream_operators leaves without a definition, so
#   that nothing (a test framework printing a value) links against them;
# - gives every enumeration the fixed underlying type int32_t. Enumeration fields store whatever
#   i32 arrives, and without a fixed type a value outside the named ones (99 in a field whose
#   names are -1..1) is undefined behaviour.
#
# Inputs: THRIFT, OPTIONS, SCHEMA, INCLUDE_DIR, STAGE_DIR (this schema's own), OUT_DIR (shared
# by all schemas; files are changed in the stage so that parallel steps never meet).

file(REMOVE_RECURSE ${STAGE_DIR})
file(MAKE_DIRECTORY ${STAGE_DIR})
execute_process(
  COMMAND ${THRIFT} -gen ${OPTIONS} -I ${INCLUDE_DIR} -out ${STAGE_DIR} ${SCHEMA}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "thrift failed on ${SCHEMA}")
endif()

set(exception "::apache::thrift::TApplicationException")
set(skipped_reply "[^}]*readEnd\\(\\);\n")
set(name_check "if \\(fname\\.compare\\(\"([A-Za-z0-9_]+)\"\\) != 0\\) {\n")

function(count_matches out regex text)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(LENGTH found n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

get_filename_component(name ${SCHEMA} NAME_WE)
set(types_header ${STAGE_DIR}/${name}_types.h)
file(READ ${types_header} text)
string(REGEX REPLACE "\n(std::ostream& operator<<|std::string to_string)\\([^;]*\\);" "" text "${text}")
string(REPLACE "\n  enum type {" "\n  enum type : int32_t {" text "${text}")
string(FIND "${text}" "operator<<" printing_left)
string(REGEX MATCH "enum [A-Za-z_]* *{" unfixed_enum "${text}")
if(NOT printing_left EQUAL -1 OR unfixed_enum)
  message(FATAL_ERROR "${types_header}: printing declarations or enumerations without a fixed "
    "type left; review cmake/generate_thrift.cmake for this thrift version")
endif()
file(WRITE ${types_header} "${text}")

# Every list is read as `this->F.resize(_sizeN); uint32_t _iN; for (...) { <read F[_iN]> }`.
function(grow_lists_as_elements_arrive source text_var)
  set(text "${${text_var}}")
  count_matches(lists "readListBegin\\(" "${text}")
  if(lists EQUAL 0)
    return()
  endif()
  string(REGEX REPLACE
    "\n *(this->[A-Za-z0-9_]+)\\.resize\\(_size[0-9]+\\);\n( *uint32_t (_i[0-9]+);\n *for \\(_i[0-9]+ = 0; _i[0-9]+ < _size[0-9]+; \\+\\+_i[0-9]+\\)\n( *){\n)"
    "\n\\2\\4  ::parlo::rpc::make_room_for_element(\\1, \\3);\n"
    text "${text}")
  count_matches(grown "make_room_for_element\\(" "${text}")
  string(FIND "${text}" ".resize(" sized_up_front)
  if(NOT grown EQUAL lists OR NOT sized_up_front EQUAL -1)
    message(FATAL_ERROR "${source}: the generated list readers no longer have the expected shape "
      "(${grown} of ${lists} lists changed); review cmake/generate_thrift.cmake for this thrift version")
  endif()
  string(FIND "${text}" "\n#include " first_include)
  string(SUBSTRING "${text}" 0 ${first_include} head)
  string(SUBSTRING "${text}" ${first_include} -1 tail)
  set(text "${head}\n#include <rpc/list_reading.h>${tail}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB sources ${STAGE_DIR}/*.cpp)
foreach(source IN LISTS sources)
  file(READ ${source} text)
  grow_lists_as_elements_arrive(${source} text)
  count_matches(receivers "Client::recv_" "${text}")
  if(receivers EQUAL 0)
    file(WRITE ${source} "${text}")
    continue()
  endif()
  count_matches(concurrent_receivers "ConcurrentClient::recv_" "${text}")
  math(EXPR sync_receivers "${receivers} - ${concurrent_receivers}")

  # Both clients: a reply that is not of type reply.
  string(REGEX REPLACE
    "(\n( +)if \\(mtype != ::apache::thrift::protocol::T_REPLY\\) {\n${skipped_reply})( +}\n +${name_check})"
    "\\1\\2  throw ${exception}(${exception}::INVALID_MESSAGE_TYPE, \"\\4 failed: invalid message type\");\n\\3"
    text "${text}")
  # Synchronous client: a reply for another method (the concurrent one already throws).
  string(REGEX REPLACE
    "(\n  ${name_check}${skipped_reply})(  })"
    "\\1    throw ${exception}(${exception}::WRONG_METHOD_NAME, \"\\2 failed: wrong method name\");\n\\3"
    text "${text}")

  count_matches(type_checks "::INVALID_MESSAGE_TYPE, " "${text}")
  count_matches(name_checks "::WRONG_METHOD_NAME, " "${text}")
  if(NOT type_checks EQUAL receivers OR NOT name_checks EQUAL sync_receivers)
    message(FATAL_ERROR "${source}: the generated clients no longer have the expected shape "
      "(${type_checks} of ${receivers} type checks, ${name_checks} of ${sync_receivers} name "
      "checks patched); review cmake/generate_thrift.cmake for this thrift version")
  endif()
  file(WRITE ${source} "${text}")
endforeach()

file(GLOB generated ${STAGE_DIR}/*)
file(COPY ${generated} DESTINATION ${OUT_DIR})
