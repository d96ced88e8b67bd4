// Shared main for every test executable: a QApplication (offscreen) and headless services.
#include "core/services/Services.h"
#include "support/DbHolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Started again by a test as another program on a database.
    if (qEnvironmentVariableIsSet("VF_DB_HOLDER")) {
        QCoreApplication app(argc, argv);
        return vf::test::DbHolder::run();
    }
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QApplication app(argc, argv);
    vf::installServices(vf::headlessServices());
    return RUN_ALL_TESTS();
}
