/*
 * Checks how a second copy of the program meets a first one, using two real processes. The parent
 * test starts its own executable again, filtered to the child test, and waits for "ready" on its
 * output before creating a SingleInstance with the same name. Comprobar_Instancia then asks the
 * question: Yes lets the second copy continue, No makes it exit and sends the activation to the
 * child.
 */
#include "core/startup/SingleInstance.h"

#include "support/ScriptedServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

using namespace vf;
using namespace vf::startup;

namespace {
// The variable does two jobs: being set turns the child test on, and its value is the instance
// name.
const char* kRoleVar = "VF_SINGLE_INSTANCE_CHILD";

// The process id keeps parallel runs apart. A child has another id, so it is handed the name
// instead of building it.
QString testName()
{
    return QStringLiteral("vf-test-instance-%1").arg(QCoreApplication::applicationPid());
}
} // namespace

// Run as the first copy by the test below (in a child process).
TEST(SingleInstanceChild, FirstCopy)
{
    if (qEnvironmentVariableIsEmpty(kRoleVar))
        GTEST_SKIP() << "helper of SingleInstance tests";
    SingleInstance first(qEnvironmentVariable(kRoleVar));
    ASSERT_FALSE(first.otherRunning());
    ASSERT_TRUE(first.listen());
    bool activated = false;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { activated = true; });
    // Printed after the signal is connected, as the parent may ask at once. Output to a pipe is
    // buffered, hence the flush.
    std::printf("ready\n");
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    while (!activated && t.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf(activated ? "activated\n" : "timeout\n");
    std::fflush(stdout);
}

TEST(SingleInstance, SecondCopyAsksAndNoBringsTheFirstToTheFront)
{
    for (const MsgResult answer : { MsgResult::Yes, MsgResult::No }) {
        SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
        const QString name = testName() + (answer == MsgResult::Yes ? QStringLiteral("-y") : QStringLiteral("-n"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kRoleVar), name);
        child.setProcessEnvironment(env);
        child.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=SingleInstanceChild.*") });
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("ready") && t.elapsed() < 10000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("ready"));

        test::ScriptedServicesScope scripted;
        scripted.messages->answer(answer);
        SingleInstance second(name);
        const InstanceDecision d = Comprobar_Instancia(second);
        ASSERT_EQ(scripted.messages->shown.size(), 1u);
        EXPECT_EQ(scripted.messages->last().text,
            QStringLiteral("El programa ya se encuentra abierto en esta pc, ¿desea abrir una nueva ventana?"));
        EXPECT_EQ(scripted.messages->last().title, QStringLiteral("Velmor FeedLot"));
        EXPECT_EQ(scripted.messages->last().buttons, MsgButtons::YesNo);
        EXPECT_EQ(d, answer == MsgResult::Yes ? InstanceDecision::Continue : InstanceDecision::Exit);

        // With Yes no activation comes and the child would wait out its 8 seconds. With No it ends
        // by itself, within the 10 seconds allowed below.
        if (answer == MsgResult::Yes)
            child.kill();
        child.waitForFinished(10000);
        out += child.readAllStandardOutput();
        EXPECT_EQ(out.contains("activated"), answer == MsgResult::No);
    }
}

TEST(SingleInstance, FirstCopyIsNotAsked)
{
    test::ScriptedServicesScope scripted;
    SingleInstance only(testName() + QStringLiteral("-solo"));
    EXPECT_EQ(Comprobar_Instancia(only), InstanceDecision::Continue);
    EXPECT_TRUE(scripted.messages->shown.empty());
    EXPECT_TRUE(only.isPrimary());
}
