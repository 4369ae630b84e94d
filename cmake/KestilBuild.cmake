# Build speed: precompiled headers, the linker and the amount of debug information. None of
# this changes what is built, only how fast.

option(KESTIL_PCH "Precompiled headers for the libraries and tests" ON)
# Unity builds: a target's sources compiled a batch at a time, so the headers they share are
# parsed once per batch. Most of the time of a clean build goes into reading the same Qt headers.
option(KESTIL_UNITY "Unity builds of the libraries, QML modules and tests" ON)
if(KESTIL_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
    # A type of one file's anonymous namespace used in a coroutine frame or a member: harmless
    # when the file is included into a batch, but GCC warns about it there. Only GCC knows the
    # flag: clang (the fuzz tree) refuses it under -Werror.
    add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
endif()
# Full -g makes the compiler and the linker write several times more than -g1 (lines and
# functions: enough for backtraces and stepping); KESTIL_DEBUG_INFO=2 brings back variables.
set(KESTIL_DEBUG_INFO "1" CACHE STRING "Debug information level (-g<level>) of Debug builds")
string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " " CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
string(APPEND CMAKE_C_FLAGS_DEBUG " -g${KESTIL_DEBUG_INFO}")
string(APPEND CMAKE_CXX_FLAGS_DEBUG " -g${KESTIL_DEBUG_INFO}")

# lld links the Qt test programs several times faster than the default linker.
option(KESTIL_LLD "Link with lld where it is installed" ON)
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KESTIL_HAVE_LLD)
if(KESTIL_LLD AND KESTIL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Headers every source of a kind includes, parsed once per target.
set(KESTIL_PCH_QT_JSON
    <QObject> <QString> <QStringList> <QVariant> <QVariantMap> <QPointer> <QHash> <QDateTime>
    <QLoggingCategory> <nlohmann/json.hpp> <functional> <memory> <optional> <string> <vector>)
set(KESTIL_PCH_CORE ${KESTIL_PCH_QT_JSON} <QCoroTask>)
set(KESTIL_PCH_QUICK ${KESTIL_PCH_CORE}
    <QQuickItem> <QQmlEngine> <QQmlComponent> <QtQml/qqmlregistration.h>)
set(KESTIL_PCH_TEST ${KESTIL_PCH_CORE} <gtest/gtest.h> <QTemporaryDir> <QFile>)
set(KESTIL_PCH_GUI_TEST ${KESTIL_PCH_QUICK} <gtest/gtest.h> <QTemporaryDir> <QFile> <QQuickWindow>)

# kestil_pch(<target> <QT_JSON|CORE|QUICK|TEST|GUI_TEST>). The QML modules are built with the same
# flags: the first one compiles the header and the others reuse it, so it is parsed and stored
# once, not once per module. Test programs each define their own folders (QT_TESTCASE_*), which
# a shared header would not match.
function(kestil_pch target kind)
    if(NOT KESTIL_PCH)
        return()
    endif()
    get_property(first GLOBAL PROPERTY KESTIL_PCH_FIRST_${kind})
    if(first AND kind STREQUAL "QUICK")
        target_precompile_headers(${target} REUSE_FROM ${first})
    else()
        target_precompile_headers(${target} PRIVATE ${KESTIL_PCH_${kind}})
        set_property(GLOBAL PROPERTY KESTIL_PCH_FIRST_${kind} ${target})
    endif()
endfunction()
