# Lays resources/ over the install tree at every build: cmake -DFROM=<resources> -DTO=<dist>
# -DRECORD=<folder> -P QelLayOutResources.cmake
#
# Some of those files are written at run time too: the local service names its servers and allows
# plain http for its offered update in data/ui_config.ini when it starts, and an installed update
# replaces files. A file is laid again only when its resource changed since it was last laid (or
# the installed copy is gone), so a second build leaves what a running service wrote. RECORD holds
# each resource as it was last laid.
foreach(variable FROM TO RECORD)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "QelLayOutResources: ${variable} is not given")
  endif()
endforeach()
file(GLOB_RECURSE resources RELATIVE "${FROM}" LIST_DIRECTORIES false "${FROM}/*")
foreach(resource IN LISTS resources)
  set(source "${FROM}/${resource}")
  set(installed "${TO}/${resource}")
  set(laid "${RECORD}/${resource}")
  set(lay_again TRUE)
  if(EXISTS "${installed}" AND EXISTS "${laid}")
    file(SHA256 "${source}" now)
    file(SHA256 "${laid}" before)
    if(now STREQUAL before)
      set(lay_again FALSE)
    endif()
  endif()
  if(lay_again)
    get_filename_component(folder "${installed}" DIRECTORY)
    get_filename_component(record_folder "${laid}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${source}" "${installed}" ONLY_IF_DIFFERENT)
    file(MAKE_DIRECTORY "${record_folder}")
    file(COPY_FILE "${source}" "${laid}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
