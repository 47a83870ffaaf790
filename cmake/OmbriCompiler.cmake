# Compiler settings for every target of the project.

# ccache, when installed. The sloppiness settings let precompiled headers hit the cache.
find_program(OMBRI_CCACHE ccache)
if(OMBRI_CCACHE)
  set(OMBRI_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${OMBRI_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${OMBRI_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${OMBRI_LAUNCHER})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# Results must not depend on the machine: no -march=native, no -ffast-math, and
# no fused multiply-add contraction in the sample arithmetic.
add_compile_options(-Wall -Wextra -Wno-unused-parameter -ffp-contract=off)

if(OMBRI_SANITIZE AND OMBRI_TSAN)
  message(FATAL_ERROR "OMBRI_SANITIZE and OMBRI_TSAN exclude each other")
endif()
if(OMBRI_SANITIZE)
  # -O1 keeps the tile loops of the tests fast enough under the sanitizers.
  # pointer-overflow is left out: it instruments every pointer step of the tile
  # loops, costs about a tenth of the build, and AddressSanitizer already stops
  # the accesses such a step could lead to.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-sanitize=pointer-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Line tables are all the sanitizers' reports use (file, line and inlined
  # frames); the full debug information of a Debug build costs a tenth of the
  # compile time and half the size of the objects every link reads. Turn it back
  # on to debug this build in a debugger.
  option(OMBRI_SANITIZE_FULL_DEBUG_INFO "Full debug information in the sanitizer build" OFF)
  if(NOT OMBRI_SANITIZE_FULL_DEBUG_INFO AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  endif()
endif()
if(OMBRI_TSAN)
  # -O1 as in the address-checker build: unoptimised, the tile loops under the
  # thread checker outlast the tests' waits.
  add_compile_options(-O1 -fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# lld links the large sanitizer programs (the test executables and the fuzz
# replays, each with every library it tests) several times faster than GNU ld.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld OMBRI_HAVE_LLD)
if(OMBRI_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The vector kernels are compiled for SSSE3 through target attributes in their own
# translation units and reached only through the processor tier query.

# Fuzzing: every library carries the coverage instrumentation, so the fuzzer sees
# inside the parsers; only the fuzz programs link the libFuzzer runtime.
if(OMBRI_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The engine's kernel libraries instantiate every operation for every sample type;
# under UndefinedBehaviorSanitizer their null, alignment and object-size checks
# (a branch on every sample access) roughly double what the optimiser works
# through. AddressSanitizer still checks every access and the arithmetic checks
# stay on; the vector kernels load unaligned on purpose anyway.
function(ombri_trim_kernel_checks target)
  if(OMBRI_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=alignment,null,object-size)
  endif()
endfunction()
