# cmake -DIN=<file> -DNAME=<its name in the header> -DOUT=<file> -DBEGIN=<line> -DEND=<line>
#   -P ExtractMarkedBlock.cmake
# Writes the lines of IN strictly between the line BEGIN and the line END to
# OUT (rewritten only when they changed), so that two compilers can read one
# text: the processor's Smart Correction pass takes its hue function from the
# OpenCL program this way. A missing marker stops the build.
file(READ "${IN}" text)
string(FIND "${text}" "${BEGIN}\n" from)
string(FIND "${text}" "${END}\n" to)
if(from EQUAL -1 OR to EQUAL -1 OR to LESS from)
  message(FATAL_ERROR "${IN}: the lines \"${BEGIN}\" and \"${END}\" do not enclose a block")
endif()
string(LENGTH "${BEGIN}\n" skip)
math(EXPR from "${from} + ${skip}")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${text}" ${from} ${length} block)
set(content "// Made by the build from ${NAME}: edit it there.\n#pragma once\n${block}")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
