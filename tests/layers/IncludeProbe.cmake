# Compiles one probe file with a target's own include directories and checks the outcome:
#   cmake -DCOMPILER=c++ -DINCLUDES="a;b" -DPROBE=file.cpp -DEXPECT=pass|fail [-DHEADER=path] -P IncludeProbe.cmake
# EXPECT=fail passes only when the compiler stops because HEADER cannot be found, so a probe that breaks for
# any other reason does not count as a refused include.
set(flags)
foreach(dir ${INCLUDES})
    list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${PROBE}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "pass")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROBE} should compile:\n${out}")
    endif()
elseif(EXPECT STREQUAL "fail")
    if(result EQUAL 0)
        message(FATAL_ERROR "${PROBE} compiled, but its include of ${HEADER} crosses the layers")
    endif()
    string(FIND "${out}" "${HEADER}: No such file" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PROBE} failed for another reason than ${HEADER} being out of reach:\n${out}")
    endif()
else()
    message(FATAL_ERROR "EXPECT is pass or fail, not \"${EXPECT}\"")
endif()
