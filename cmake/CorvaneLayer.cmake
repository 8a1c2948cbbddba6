# corvane_layer(<target> LINKS <targets...>)
#
# One layer of the program: a static library of every .cpp and .h below the
# calling folder (subfolders included, so a new file joins its layer without
# a CMake edit). The folder and each subfolder holding headers are the
# layer's include folders, seen by the layers that link it and by no lower
# one. A layer without sources yet is an interface library.
function(corvane_layer target)
    cmake_parse_arguments(L "" "" "LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(file ${sources})
        if(file MATCHES "\\.h$")
            get_filename_component(dir ${file} DIRECTORY)
            list(APPEND dirs ${dir})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    if(sources MATCHES "\\.cpp")
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${dirs})
        target_link_libraries(${target} PUBLIC ${L_LINKS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${dirs})
        target_link_libraries(${target} INTERFACE ${L_LINKS})
    endif()
endfunction()
