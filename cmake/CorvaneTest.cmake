# corvane_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENGINES|SERVERS] [CORE])
#
# Adds a QtTest program. With ENGINES it is registered once per database
# engine as <name>_sqlite, <name>_mariadb and <name>_pgsql (label "db" and the
# engine's name); the servers of the test command serve the latter two. With
# SERVERS it is registered for MariaDB and PostgreSQL alone. With
# CORE it builds no window and links only the core test support.
set(CORVANE_TEST_MARIADB_PORT 53306 CACHE STRING "Port of the MariaDB server the tests use")
set(CORVANE_TEST_PG_PORT 55432 CACHE STRING "Port of the PostgreSQL server the tests use")

function(corvane_add_test name)
    cmake_parse_arguments(T "ENGINES;SERVERS;CORE" "" "SOURCES;LIBS" ${ARGN})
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
        foreach(engine ${engines})
            add_test(NAME ${name}_${engine} COMMAND ${name})
            set_tests_properties(${name}_${engine} PROPERTIES
                ENVIRONMENT "${env};CORVANE_TEST_ENGINE=${engine}"
                LABELS "db;${engine}" TIMEOUT 600)
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    endif()
endfunction()
