# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake
# Compresses as Debian wants it: the smallest, with no name or time stamp in
# the header, so that the same input always gives the same bytes.
find_program(gzip NAMES gzip REQUIRED)
execute_process(COMMAND "${gzip}" -9nc INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "gzip failed on ${INPUT}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
