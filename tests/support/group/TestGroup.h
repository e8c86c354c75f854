// Test files of one folder are linked into one program, which runs the one
// test its first argument names. Each file keeps its QTEST_MAIN line: this
// header, included before every test file, turns those lines into
// registrations instead of main() functions, named after the test class so
// that a folder's files also compile as one batch.
#pragma once

#include <QtTest/QtTest>

namespace TestGroup {
using Run = int (*)(int argc, char *argv[]);
// `file` is the test file's __FILE__; its base name is the test's name in
// the folder.
bool add(const char *file, Run run);
} // namespace TestGroup

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN

#define QTEST_MAIN(TestObject)                                                                               \
    static int testGroupRun_##TestObject(int argc, char *argv[])                                             \
    {                                                                                                        \
        QTEST_MAIN_IMPL(TestObject)                                                                          \
    }                                                                                                        \
    [[maybe_unused]] static const bool testGroupAdded_##TestObject                                           \
        = TestGroup::add(__FILE__, testGroupRun_##TestObject);

#define QTEST_GUILESS_MAIN(TestObject)                                                                       \
    static int testGroupRun_##TestObject(int argc, char *argv[])                                             \
    {                                                                                                        \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        QCoreApplication app(argc, argv);                                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }                                                                                                        \
    [[maybe_unused]] static const bool testGroupAdded_##TestObject                                           \
        = TestGroup::add(__FILE__, testGroupRun_##TestObject);

#define QTEST_APPLESS_MAIN(TestObject)                                                                       \
    static int testGroupRun_##TestObject(int argc, char *argv[])                                             \
    {                                                                                                        \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }                                                                                                        \
    [[maybe_unused]] static const bool testGroupAdded_##TestObject                                           \
        = TestGroup::add(__FILE__, testGroupRun_##TestObject);
