# Helpers that give every folder the same shape of target.

# ombri_add_library(<target> [DIRS <subdir>...] [LIBS <lib>...] [PCH] [UNITY [NO_UNITY <file>...]])
# Builds one static library from the sources of the calling folder (and the
# listed subfolders). Includes resolve from the repository root ("datastorage/X.h").
# UNITY compiles the files in batches (OMBRI_UNITY_BUILD), which spares parsing
# the same headers file after file and instantiating the same Qt and standard
# templates again; 32 files to a batch (most libraries are one batch) cost a
# third less than 16 where a library had several; the vector kernels (simd/, compiled with
# their own flags and heavy on templates) and the files named by NO_UNITY (whose
# file-local names clash with a neighbour's) stay on their own.
function(ombri_add_library target)
  cmake_parse_arguments(ARG "PCH;UNITY" "" "DIRS;LIBS;NO_UNITY" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(d ${ARG_DIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  if(ARG_PCH AND OMBRI_USE_PCH)
    ombri_qt_pch(${target})
  endif()
  if(ARG_UNITY AND OMBRI_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
    foreach(src ${sources})
      get_filename_component(base ${src} NAME)
      if(src MATCHES "/simd/" OR base IN_LIST ARG_NO_UNITY)
        set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
endfunction()

# Precompiled Qt headers, one set per target (reusing one target's set would
# tie every target to identical compile options). Measured in the sanitizer
# build, a library file compiles in the same time with this set precompiled as
# without it (the Qt Core headers are a small part of a file that is optimised
# and instrumented), so building the set is mostly a loss: only a library whose
# files are measured to gain more than the set costs asks for it.
function(ombri_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QMutex>
    <QtCore/QDebug> <vector> <atomic> <memory> <algorithm> <cstring>)
endfunction()
