# Generated content through the content cache (cmake/content_cache.cmake): a generator runs once
# per set of inputs on a machine; every build folder and checkout with the same inputs gets its
# files from the cache.
#
#   stallora_cached_content(STEP name DEST folder STAMP file
#       KEY_DIRS folders...   every folder of sources the generator is built from
#       KEY_FILES files...    the files it reads (also what the step depends on)
#       DEPENDS targets...    the generator program
#       COMMAND program args... with @OUT@ for the folder it writes into (DEST's place)
#       [COMMENT text])
set(STALLORA_CONTENT_CACHE "" CACHE STRING
    "Content cache folder (empty: $STALLORA_CONTENT_CACHE or ~/.cache/stallora/content; OFF: no cache)")
set(STALLORA_CONTENT_CACHE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/content_cache.cmake)

function(stallora_cached_content)
    cmake_parse_arguments(PARSE_ARGV 0 ARG "" "STEP;DEST;STAMP;COMMENT" "KEY_DIRS;KEY_FILES;DEPENDS;COMMAND")
    set(keys)
    foreach(dir ${ARG_KEY_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        list(APPEND keys ${found})
    endforeach()
    list(APPEND keys ${ARG_KEY_FILES})
    list(REMOVE_DUPLICATES keys)
    list(SORT keys)
    # The same sources give other bytes with another compiler or library.
    find_package(meshoptimizer CONFIG QUIET)
    find_package(TinyGLTF CONFIG QUIET)
    string(JOIN "\n" body ${keys})
    string(APPEND body "\ntext:${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
           "\ntext:meshoptimizer ${meshoptimizer_VERSION} tinygltf ${TinyGLTF_VERSION}\n")
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/content_keys/${ARG_STEP}.txt)
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${body}")
    if(NOT ARG_COMMENT)
        set(ARG_COMMENT "Generating ${ARG_STEP}")
    endif()
    add_custom_command(OUTPUT ${ARG_STAMP}
        COMMAND ${CMAKE_COMMAND} -DSTEP=${ARG_STEP} -DROOT=${CMAKE_SOURCE_DIR} -DKEY_LIST=${list_file}
                -DDEST=${ARG_DEST} -DSTAMP=${ARG_STAMP} -DCACHE_DIR=${STALLORA_CONTENT_CACHE}
                -P ${STALLORA_CONTENT_CACHE_SCRIPT} -- ${ARG_COMMAND}
        DEPENDS ${ARG_DEPENDS} ${ARG_KEY_FILES} ${list_file} ${STALLORA_CONTENT_CACHE_SCRIPT}
        COMMENT "${ARG_COMMENT}"
        VERBATIM)
endfunction()
