# Builds OWN_TARGET, which must build, then REFUSED_TARGET, which must fail because
# REFUSED_HEADER is not found (and for no other reason).
foreach(var BUILD_DIR OWN_TARGET REFUSED_TARGET REFUSED_HEADER)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${OWN_TARGET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OWN_TARGET}, which includes a header of its own layer, does not build:\n${output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${REFUSED_TARGET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "${REFUSED_HEADER} is visible to ${REFUSED_TARGET}")
endif()
string(REPLACE "." "\\." header_pattern "${REFUSED_HEADER}")
if(NOT output MATCHES "${header_pattern}(: No such file or directory|' file not found)")
    message(FATAL_ERROR "${REFUSED_TARGET} failed, but not for want of ${REFUSED_HEADER}:\n${output}")
endif()
message(STATUS "${REFUSED_HEADER} is not visible to ${REFUSED_TARGET}")
