# Compiled-in data, as juce_add_binary_data makes it, with two differences that keep incremental builds
# exact: the list of inputs is rewritten only when it changes (JUCE's rewrites it at every configure, so
# every configure regenerated the data and relinked the bundle), and the generated code depends on the
# input files themselves (JUCE's depends only on the list, so an edited table went unnoticed).
function(kelo_add_binary_data target)
    set(one_value_args NAMESPACE HEADER_NAME)
    set(multi_value_args SOURCES)
    cmake_parse_arguments(ARG "" "${one_value_args}" "${multi_value_args}" ${ARGN})

    list(LENGTH ARG_SOURCES count)
    if(count LESS 1)
        message(FATAL_ERROR "kelo_add_binary_data needs at least one file")
    endif()

    set(folder "${CMAKE_CURRENT_BINARY_DIR}/binarydata_${target}")
    file(MAKE_DIRECTORY "${folder}")

    set(outputs)
    foreach(index RANGE 1 ${count})
        list(APPEND outputs "${folder}/BinaryData${index}.cpp")
    endforeach()
    list(APPEND outputs "${folder}/${ARG_HEADER_NAME}")

    set(absolute_sources)
    set(list_text "")
    foreach(name IN LISTS ARG_SOURCES)
        get_filename_component(name "${name}" ABSOLUTE)
        list(APPEND absolute_sources "${name}")
        string(APPEND list_text "${name}\n")
    endforeach()

    set(input_list "${folder}/input_file_list")
    file(CONFIGURE OUTPUT "${input_list}" CONTENT "${list_text}" @ONLY)

    add_custom_command(OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata "${ARG_NAMESPACE}" "${ARG_HEADER_NAME}" "${folder}" "${input_list}"
        DEPENDS "${input_list}" ${absolute_sources}
        VERBATIM)

    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE "${folder}")
    target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()
