// Test files of one folder are linked into one program, which runs the one
// test its first argument names. Each file keeps its QTEST_MAIN line: this
// header, included before every test file, turns those lines into
// registrations instead of main() functions.
#pragma once

#include <QtTest/QtTest>

#include "../TestWaits.h"

namespace TestGroup {
using Run = int (*)(int argc, char *argv[]);
// `file` is the test file's __FILE__; its base name is the test's name in
// the folder.
bool add(const char *file, Run run);
} // namespace TestGroup

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN

// One registration per test class: the names carry the class, so a folder's
// files also compile as one batch.
#define TESTGROUP_ADD(TestObject)                                                                            \
    [[maybe_unused]] static const bool testGroupAdded_##TestObject                                           \
        = TestGroup::add(__FILE__, testGroupRun_##TestObject);

#define TESTGROUP_EXEC(TestObject)                                                                           \
    TestObject tc;                                                                                           \
    QTEST_SET_MAIN_SOURCE_PATH                                                                               \
    return QTest::qExec(&tc, argc, argv);

#define QTEST_MAIN(TestObject)                                                                               \
    static int testGroupRun_##TestObject(int argc, char *argv[])                                             \
    {                                                                                                        \
        QTEST_MAIN_IMPL(TestObject)                                                                          \
    }                                                                                                        \
    TESTGROUP_ADD(TestObject)

#define QTEST_GUILESS_MAIN(TestObject)                                                                       \
    static int testGroupRun_##TestObject(int argc, char *argv[])                                             \
    {                                                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        QCoreApplication app(argc, argv);                                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TESTGROUP_EXEC(TestObject)                                                                           \
    }                                                                                                        \
    TESTGROUP_ADD(TestObject)

#define QTEST_APPLESS_MAIN(TestObject)                                                                       \
    static int testGroupRun_##TestObject(int argc, char *argv[])                                             \
    {                                                                                                        \
        TESTGROUP_EXEC(TestObject)                                                                           \
    }                                                                                                        \
    TESTGROUP_ADD(TestObject)
