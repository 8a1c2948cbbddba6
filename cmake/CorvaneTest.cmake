# corvane_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENGINES|SERVERS] [CORE]
#                  [PARTS <function,function,...>...])
#
# Adds a QtTest program. With ENGINES it is registered once per database
# engine as <name>_sqlite, <name>_mariadb and <name>_pgsql (label "db" and the
# engine's name); the servers of the test command serve the latter two. With
# SERVERS it is registered for MariaDB and PostgreSQL alone. With
# CORE it builds no window and links only the core test support.
# With PARTS each engine's run is split into entries that run side by side:
# <name>_<engine>_<n> runs the test functions of the n-th list, and
# <name>_<engine>_rest those of the first source's private slots that no list
# names.
set(CORVANE_TEST_MARIADB_PORT 53306 CACHE STRING "Port of the MariaDB server the tests use")
set(CORVANE_TEST_PG_PORT 55432 CACHE STRING "Port of the PostgreSQL server the tests use")

# The test functions of the QtTest class in source: its private slots, but
# for the _data ones and those QtTest calls of itself.
function(_corvane_test_functions source out)
    get_filename_component(source ${source} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    if(NOT text MATCHES "private slots:\n(([ \t]*(void [A-Za-z0-9_]+\\(\\);|//[^\n]*)?\n)*)")
        message(FATAL_ERROR "${source}: no private slots found")
    endif()
    string(REGEX MATCHALL "void [A-Za-z0-9_]+" slots "${CMAKE_MATCH_1}")
    set(functions "")
    foreach(slot ${slots})
        string(REGEX REPLACE "^void " "" slot ${slot})
        if(NOT slot MATCHES "_data$|^(initTestCase|cleanupTestCase|init|cleanup)$")
            list(APPEND functions ${slot})
        endif()
    endforeach()
    set(${out} ${functions} PARENT_SCOPE)
endfunction()

# An entry of the test program for one engine, running the functions given
# (all of them when none are).
function(_corvane_add_entry entry program env engine)
    add_test(NAME ${entry} COMMAND ${program} ${ARGN})
    set_tests_properties(${entry} PROPERTIES
        ENVIRONMENT "${env};CORVANE_TEST_ENGINE=${engine}"
        LABELS "db;${engine}" TIMEOUT 600)
endfunction()

function(corvane_add_test name)
    cmake_parse_arguments(T "ENGINES;SERVERS;CORE" "" "SOURCES;LIBS;PARTS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_CORE)
        target_link_libraries(${name} PRIVATE corvane_test_core Qt6::Test ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE corvane_test_support Qt6::Test ${T_LIBS})
    endif()
    set(env
        "QT_QPA_PLATFORM=offscreen"
        "CORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        "CORVANE_DATA_DIR=${CORVANE_DATA_DIR}"
        "CORVANE_BUILD_DIR=${CMAKE_BINARY_DIR}"
        "CORVANE_TEST_MARIADB_PORT=${CORVANE_TEST_MARIADB_PORT}"
        "CORVANE_TEST_PG_PORT=${CORVANE_TEST_PG_PORT}"
        # Qt's watchdog can miss the end of a function that another follows
        # at once and count the next one's time with it: its bound is kept
        # under the test's own, so that a hang still prints its stack.
        "QTEST_FUNCTION_TIMEOUT=570000")
    set(engines sqlite mariadb pgsql)
    if(T_SERVERS)
        set(engines mariadb pgsql)
    endif()
    if(T_ENGINES OR T_SERVERS)
        set(parts "")
        if(T_PARTS)
            list(GET T_SOURCES 0 main)
            _corvane_test_functions(${main} rest)
            set(n 0)
            foreach(part ${T_PARTS})
                math(EXPR n "${n} + 1")
                string(REPLACE "," ";" functions "${part}")
                list(REMOVE_ITEM rest ${functions})
                list(APPEND parts ${n})
                set(part_${n} ${functions})
            endforeach()
            if(rest)
                list(APPEND parts rest)
                set(part_rest ${rest})
            endif()
        endif()
        foreach(engine ${engines})
            if(NOT parts)
                _corvane_add_entry(${name}_${engine} ${name} "${env}" ${engine})
            endif()
            foreach(part ${parts})
                _corvane_add_entry(${name}_${engine}_${part} ${name} "${env}" ${engine} ${part_${part}})
            endforeach()
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    endif()
endfunction()
