# Runs one content generator through the content cache (cmake -P, see StalloraContent.cmake):
# the generator's outputs are kept under a key made from everything it is built from and reads,
# so every build folder and every checkout on the machine that has the same inputs gets the same
# files copied instead of generating them again.
#
#   cmake -DSTEP=name -DROOT=source-dir -DKEY_LIST=file -DDEST=dir -DSTAMP=file [-DCACHE_DIR=dir]
#         -P content_cache.cmake -- GENERATOR ARGS... (@OUT@ stands for the output folder)
#
# KEY_LIST names one key file per line, then "text:" lines (compiler, library versions). CACHE_DIR
# empty: $STALLORA_CONTENT_CACHE, else $XDG_CACHE_HOME/stallora/content, else ~/.cache/...; "OFF"
# generates straight into DEST with no cache.
cmake_minimum_required(VERSION 3.25)

foreach(var STEP ROOT KEY_LIST DEST STAMP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "content cache: ${var} is not given")
    endif()
endforeach()

# The generator's command line: everything after "--".
set(command)
set(seen_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
    if(seen_dashes)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
        set(seen_dashes TRUE)
    endif()
endforeach()
if(NOT command)
    message(FATAL_ERROR "content cache: no generator command after --")
endif()

if(NOT CACHE_DIR)
    if(DEFINED ENV{STALLORA_CONTENT_CACHE} AND NOT "$ENV{STALLORA_CONTENT_CACHE}" STREQUAL "")
        set(CACHE_DIR "$ENV{STALLORA_CONTENT_CACHE}")
    elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(CACHE_DIR "$ENV{XDG_CACHE_HOME}/stallora/content")
    elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
        set(CACHE_DIR "$ENV{HOME}/.cache/stallora/content")
    else()
        set(CACHE_DIR OFF)
    endif()
endif()

function(run_generator out)
    list(TRANSFORM command REPLACE "@OUT@" "${out}")
    execute_process(COMMAND ${command} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        file(REMOVE_RECURSE "${out}")
        message(FATAL_ERROR "content cache: ${STEP}: the generator failed (${rc})")
    endif()
endfunction()

# Copies a finished output tree into DEST, leaving files that already hold the same bytes alone
# (their times stay, so nothing that depends on them rebuilds).
function(install_outputs from)
    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE "${from}" "${from}/*")
    list(REMOVE_ITEM files ".complete")
    foreach(f ${files})
        get_filename_component(dir "${DEST}/${f}" DIRECTORY)
        file(MAKE_DIRECTORY "${dir}")
        file(COPY_FILE "${from}/${f}" "${DEST}/${f}" ONLY_IF_DIFFERENT RESULT copied)
        if(NOT copied STREQUAL "0")
            message(FATAL_ERROR "content cache: ${STEP}: cannot copy ${f} to ${DEST}: ${copied}")
        endif()
    endforeach()
endfunction()

get_filename_component(stamp_dir "${STAMP}" DIRECTORY)
file(MAKE_DIRECTORY "${stamp_dir}")
if(CACHE_DIR STREQUAL "OFF")
    run_generator("${DEST}")
    file(TOUCH "${STAMP}")
    return()
endif()

# The key: this script, the key files' bytes (by their path relative to the source tree, so
# every checkout agrees) and the text lines.
file(SHA256 "${CMAKE_CURRENT_LIST_FILE}" self)
set(material "cache 1 ${self}\n")
file(STRINGS "${KEY_LIST}" entries)
foreach(entry ${entries})
    if(entry MATCHES "^text:(.*)$")
        string(APPEND material "${entry}\n")
    elseif(EXISTS "${entry}")
        file(SHA256 "${entry}" h)
        file(RELATIVE_PATH rel "${ROOT}" "${entry}")
        string(APPEND material "${rel} ${h}\n")
    else()
        string(APPEND material "missing ${entry}\n")
    endif()
endforeach()
string(SHA256 key "${material}")
string(SUBSTRING "${key}" 0 24 key)
set(entry_dir "${CACHE_DIR}/${STEP}-${key}")

if(NOT EXISTS "${entry_dir}/.complete")
    # Made beside its final place and renamed into it whole, so a build that runs at the same
    # time (another folder, another checkout) never sees half an entry.
    string(RANDOM LENGTH 8 tag)
    set(work "${CACHE_DIR}/.${STEP}-${key}-${tag}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    run_generator("${work}")
    file(TOUCH "${work}/.complete")
    file(RENAME "${work}" "${entry_dir}" RESULT renamed)
    if(NOT renamed STREQUAL "0")
        # Someone else finished the same entry first: theirs holds the same bytes.
        file(REMOVE_RECURSE "${work}")
    endif()
    # Older entries of this step beyond the last few are dropped.
    file(GLOB old LIST_DIRECTORIES TRUE "${CACHE_DIR}/${STEP}-*")
    list(LENGTH old count)
    if(count GREATER 6)
        set(dated)
        foreach(o ${old})
            file(TIMESTAMP "${o}/.complete" t "%Y%m%d%H%M%S")
            list(APPEND dated "${t}|${o}")
        endforeach()
        list(SORT dated)
        math(EXPR drop "${count} - 6 - 1")
        foreach(i RANGE ${drop})
            list(GET dated ${i} d)
            string(REGEX REPLACE "^[^|]*\\|" "" d "${d}")
            if(NOT d STREQUAL entry_dir)
                file(REMOVE_RECURSE "${d}")
            endif()
        endforeach()
    endif()
else()
    # Used now: the pruning above keeps it.
    file(TOUCH "${entry_dir}/.complete")
endif()

install_outputs("${entry_dir}")
file(TOUCH "${STAMP}")
