# cmake -DSCDOC=... -DVERSION=... -DSOURCE=page.1.scd -DOUTPUT=page.1 -P scdoc.cmake
# Fills in the version and turns the page into roff, and compresses it as
# page.1.gz. The page appears under its name only when scdoc succeeded.
file(READ ${SOURCE} text)
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
file(WRITE ${OUTPUT}.scd "${text}")
execute_process(COMMAND ${SCDOC} INPUT_FILE ${OUTPUT}.scd OUTPUT_FILE ${OUTPUT}.tmp RESULT_VARIABLE status)
file(REMOVE ${OUTPUT}.scd)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
set(INPUT ${OUTPUT})
set(OUTPUT ${OUTPUT}.gz)
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/gzip.cmake)
