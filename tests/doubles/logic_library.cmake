# The plugin's logic and the check tool's reports, built for Linux against the doubles of
# Windows and of the game, under AddressSanitizer and UndefinedBehaviorSanitizer: the unit
# tests link it, and so do the fuzz targets.

# float-cast-overflow is not part of GCC's "undefined": a value converted to a whole number
# without its clamp must fail.
set(HALVDAG_SANITIZE -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)

# A static library `name` of it, compiled with `ARGN` as well.
function(halvdag_logic_library name)
    set(doubles ${PROJECT_SOURCE_DIR}/tests/doubles)
    list(TRANSFORM HALVDAG_LOGIC PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE logic)
    list(TRANSFORM HALVDAG_CHECK_LOGIC PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE check)
    add_library(${name} STATIC ${logic} ${check} ${doubles}/host_double.cpp
                ${doubles}/windows_double.cpp ${doubles}/files_double.cpp
                ${doubles}/processes_double.cpp)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${doubles})
    target_compile_options(${name} PUBLIC
        -Wall -Wextra -Werror ${HALVDAG_FLOAT_FLAGS} ${HALVDAG_SANITIZE} ${ARGN})
    target_link_options(${name} PUBLIC ${HALVDAG_SANITIZE})
endfunction()
