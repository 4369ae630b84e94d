# One place that registers every kind of test with CTest.
#
#   kestil_add_test(NAME <name> KIND gtest|qml [GUI] SOURCES <files...> [LIBS <libs...>]
#                   [QML_DIR <folder>] [LABELS <labels...>] [TIMEOUT <s>] [LAUNCHER <program>])
#
# gtest: a GoogleTest executable with the main and helpers of tests/support (GUI: a
#        QGuiApplication instead of a QCoreApplication).
# qml:   a Qt Quick Test runner over the *.qml files in QML_DIR.
# LAUNCHER runs the test program (gtest), given as its first argument.
function(kestil_add_test)
    cmake_parse_arguments(T "GUI" "NAME;KIND;QML_DIR;TIMEOUT;LAUNCHER" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    # Test files are compiled 8 at a time: far cheaper than each file reading the test and Qt
    # headers on its own. Files batched together keep distinct names for their file-local
    # helpers (larger batches would meet the many `Fixture`s).
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ${KESTIL_UNITY} UNITY_BUILD_BATCH_SIZE 8)
    # A precompiled header pays from about three sources on.
    list(FILTER T_SOURCES INCLUDE REGEX "\\.cpp$")
    list(LENGTH T_SOURCES _sources)
    if(T_KIND STREQUAL "gtest")
        if(T_GUI)
            target_link_libraries(${T_NAME} PRIVATE kestil_test_support_gui ${T_LIBS})
            set(_pch GUI_TEST)
        else()
            target_link_libraries(${T_NAME} PRIVATE kestil_test_support ${T_LIBS})
            set(_pch TEST)
        endif()
        if(_sources GREATER_EQUAL 3)
            kestil_pch(${T_NAME} ${_pch})
        endif()
        if(T_LAUNCHER)
            add_test(NAME ${T_NAME} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${T_NAME}>)
        else()
            # By its target name, so a cross build's emulator runs it.
            add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        endif()
    elseif(T_KIND STREQUAL "qml")
        target_link_libraries(${T_NAME} PRIVATE Qt6::QuickTest Qt6::Quick ${T_LIBS})
        add_test(NAME ${T_NAME} COMMAND ${T_NAME} -input ${T_QML_DIR})
    else()
        message(FATAL_ERROR "kestil_add_test: unknown KIND '${T_KIND}'")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_KIND};${T_LABELS}")
endfunction()
