# Stamps the product version into a program or library as an ELF note, so it can be read
# without loading the file (section ".note.qel.version", owner "QEL", type 1, the version
# text NUL-terminated as the descriptor).

set(QEL_PRODUCT_VERSION ${PROJECT_VERSION})
set(QEL_VERSION_NOTE_SOURCE ${CMAKE_BINARY_DIR}/generated/qel_version_note.c)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qel_version_note.c.in ${QEL_VERSION_NOTE_SOURCE} @ONLY)
add_library(qel_version_note OBJECT ${QEL_VERSION_NOTE_SOURCE})

function(qel_stamp_version target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:qel_version_note>)
endfunction()
