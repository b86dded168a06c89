#pragma once

// A main() for the tests that never touches the user's real settings or
// folders: settings, data, runtime folder and working folder all live in a
// temporary folder for the test's lifetime; windows draw offscreen.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestEnvironment {
public:
    TestEnvironment() {
        const QString base = m_dir.path();
        for (const char *sub : {"config", "data", "runtime", "home", "cache"})
            QDir(base).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(base + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                                     QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
        // Check runs look names up in DNS by default, through the system's
        // resolver: not from the tests, which ask loopback servers only. The
        // organization-wide settings file is read behind the program's own,
        // which tests clear; a test of the pre-filter turns it on with its
        // own resolver. Nor do they ask canaries, which would add queries to
        // every test server's count; the canary tests set their own.
        QFile settings(base + QStringLiteral("/config/Tarvello.ini"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[Settings]\nDnsPrefilter=0\nCanaryNames=\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
        qputenv("TARVELLO_HOME", QFile::encodeName(base + QStringLiteral("/home")));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

#define TARVELLO_TEST_MAIN_WITH(AppClass, TestClass)                                               \
    int main(int argc, char *argv[]) {                                                             \
        TestEnvironment environment;                                                               \
        AppClass app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#define TARVELLO_TEST_MAIN(TestClass) TARVELLO_TEST_MAIN_WITH(QCoreApplication, TestClass)
